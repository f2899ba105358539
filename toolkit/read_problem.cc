#include "toolkit/read_problem.h"

#include <string_view>

#include "toolkit/escape.h"

namespace toolkit {

std::string ReadProblem(const piclib::ReadError& error) {
  std::string_view what = error.what();
  if (what.starts_with(error.file())) what.remove_prefix(error.file().size());
  return ShownName(error.file()) + std::string(what);
}

}  // namespace toolkit
