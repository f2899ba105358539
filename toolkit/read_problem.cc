/*
 * Builds message text from what the reader reports, without opening the picture file again.
 */
#include "toolkit/read_problem.h"

#include <string_view>

#include "toolkit/escape.h"

namespace toolkit {

std::string ReadProblem(const piclib::ReadError& error) {
  std::string_view what = error.what();
  // Drops the raw name so that it isn't shown twice; text without that prefix stays whole.
  if (what.starts_with(error.file())) what.remove_prefix(error.file().size());
  return ShownName(error.file()) + std::string(what);
}

std::string ShortFileProblem(const piclib::Drawing& drawing) {
  if (drawing.recordsNotInFile == 0) return "";
  const std::int64_t count = drawing.header.elementCount;
  // Leaves out the header record: 5 records give 4, and 0 gives 0, not -1.
  const std::int64_t records = drawing.fileRecords > 0 ? drawing.fileRecords - 1 : 0;
  return "the header gives " + std::to_string(count) + (count == 1 ? " element" : " elements") +
         ", the file holds " + std::to_string(records) + (records == 1 ? " record" : " records");
}

}  // namespace toolkit
