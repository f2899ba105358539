// The command tail, recorded once from main's arguments.
#include "platform/command_tail.h"

namespace platform {
namespace {

std::string& Tail() {
  static std::string tail;
  return tail;
}

}  // namespace

void SetCommandTail(int argc, const char* const* argv) {
  std::string& tail = Tail();
  tail.clear();
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (i > 1) tail.push_back(' ');
    tail.append(argv[i]);
  }
}

const std::string& CommandTail() {
  return Tail();
}

}  // namespace platform
