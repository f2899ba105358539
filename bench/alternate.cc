// drawcmp_alternate RUNS [--remove FILE] -- A ARGS... -- B ARGS...: runs the commands A and B
// RUNS times each, alternating (the pair order swaps each time so neither always goes
// first), after a few unmeasured pairs, and prints the median wall time and peak memory of
// both and the median of the paired ratios A/B. Each run has standard input from /dev/null
// and its output sent to /dev/null; FILE is removed before every run, so that a command that
// appends to it finds the same state each time.
//
// Wall time is taken around posix_spawn and wait4, the cheapest way to start a program.
// Peak memory comes from separate runs started with fork: a child made by posix_spawn shares
// this process's memory until it executes the command, and the kernel counts that memory
// into the child's peak, where a forked child brings only its copied pages (as with
// /usr/bin/time).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWarmUpPairs = 5;

struct Sample {
  double seconds = 0;
  long maxRssKb = 0;
};

struct Command {
  std::vector<char*> argv;  // null-terminated
};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class Start { kSpawn, kFork };

// The child's side of a fork: standard descriptors redirected, then the command.
[[noreturn]] void ExecuteChild(const Command& command) {
  const int in = open("/dev/null", O_RDONLY);
  const int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
  if (in > 2) close(in);
  if (out > 2) close(out);
  execv(command.argv[0], command.argv.data());
  _exit(127);
}

pid_t Spawn(const Command& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, command.argv[0], &actions, nullptr, command.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "drawcmp_alternate: cannot run %s: %s\n", command.argv[0],
                 std::strerror(spawned));
    std::exit(1);
  }
  return pid;
}

// Runs COMMAND once and measures it; exits the program when it cannot be run or fails.
Sample RunOnce(const Command& command, const char* removeFile, Start how) {
  if (removeFile != nullptr && unlink(removeFile) != 0 && errno != ENOENT) {
    std::fprintf(stderr, "drawcmp_alternate: cannot remove %s: %s\n", removeFile,
                 std::strerror(errno));
    std::exit(1);
  }
  const double start = Now();
  pid_t pid = 0;
  if (how == Start::kSpawn) {
    pid = Spawn(command);
  } else {
    pid = fork();
    if (pid < 0) {
      std::perror("drawcmp_alternate: fork");
      std::exit(1);
    }
    if (pid == 0) ExecuteChild(command);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("drawcmp_alternate: wait4");
      std::exit(1);
    }
  }
  Sample sample;
  sample.seconds = Now() - start;
  sample.maxRssKb = usage.ru_maxrss;
  // cmp exits with 1 for files that differ; anything past that, or a signal, is a failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "drawcmp_alternate: %s failed (status %d)\n", command.argv[0], status);
    std::exit(1);
  }
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void Usage() {
  std::fputs("usage: drawcmp_alternate RUNS [--remove FILE] -- A ARGS... -- B ARGS...\n", stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  char* end = nullptr;
  const long runs = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || runs < 1) Usage();
  int i = 2;
  const char* removeFile = nullptr;
  if (i + 1 < argc && std::strcmp(argv[i], "--remove") == 0) {
    removeFile = argv[i + 1];
    i += 2;
  }
  Command commands[2];
  for (Command& command : commands) {
    if (i >= argc || std::strcmp(argv[i], "--") != 0) Usage();
    for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i) command.argv.push_back(argv[i]);
    if (command.argv.empty()) Usage();
    command.argv.push_back(nullptr);
  }
  if (i != argc) Usage();

  for (int w = 0; w < kWarmUpPairs; ++w) {
    RunOnce(commands[0], removeFile, Start::kSpawn);
    RunOnce(commands[1], removeFile, Start::kSpawn);
  }
  std::vector<double> seconds[2];
  std::vector<double> rss[2];
  std::vector<double> ratios;
  for (long r = 0; r < runs; ++r) {
    const int first = static_cast<int>(r % 2);
    Sample timed[2];
    timed[first] = RunOnce(commands[first], removeFile, Start::kSpawn);
    timed[1 - first] = RunOnce(commands[1 - first], removeFile, Start::kSpawn);
    Sample measured[2];
    measured[first] = RunOnce(commands[first], removeFile, Start::kFork);
    measured[1 - first] = RunOnce(commands[1 - first], removeFile, Start::kFork);
    for (int c = 0; c < 2; ++c) {
      seconds[c].push_back(timed[c].seconds);
      rss[c].push_back(static_cast<double>(measured[c].maxRssKb));
    }
    ratios.push_back(timed[0].seconds / timed[1].seconds);
  }
  if (removeFile != nullptr) unlink(removeFile);

  std::printf("runs %ld\n", runs);
  std::printf("wall_us_a %.1f\n", Median(seconds[0]) * 1e6);
  std::printf("wall_us_b %.1f\n", Median(seconds[1]) * 1e6);
  std::printf("wall_ratio_median %.3f\n", Median(ratios));
  std::printf("maxrss_kb_a %.0f\n", Median(rss[0]));
  std::printf("maxrss_kb_b %.0f\n", Median(rss[1]));
  std::printf("maxrss_ratio %.3f\n", Median(rss[0]) / Median(rss[1]));
  return 0;
}
