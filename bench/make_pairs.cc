// drawcmp_bench_pairs DIR N...: writes, for each element count N, the pair of drawings
// DIR/OLDN.pic and DIR/NEWN.pic (NEW is OLD with three elements of its last quarter
// changed), the inputs that bench/run times drawcmp and cmp on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/pic_files.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: drawcmp_bench_pairs DIR N...\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long elements = std::strtol(argv[i], &end, 10);
    // A drawing table holds at most 500 elements.
    if (*end != '\0' || elements < 1 || elements > 500) {
      std::fprintf(stderr, "drawcmp_bench_pairs: %s is not an element count of 1 to 500\n",
                   argv[i]);
      return 2;
    }
    const std::string n = std::to_string(elements);
    const int count = static_cast<int>(elements);
    if (!bench::WriteFileBytes(dir + "/OLD" + n + ".pic", bench::DrawingBytes(count, false)) ||
        !bench::WriteFileBytes(dir + "/NEW" + n + ".pic", bench::DrawingBytes(count, true))) {
      std::fprintf(stderr, "drawcmp_bench_pairs: cannot write the pair of %s in %s\n", argv[i],
                   dir.c_str());
      return 1;
    }
  }
  return 0;
}
