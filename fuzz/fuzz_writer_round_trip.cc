// Fuzz target: every drawing that the reader makes of some bytes is one the writer takes, and
// the writer's bytes read back as the same drawing; written again, they give the same bytes
// (the writer's form is canonical).
//
// Input: the input of fuzz_load_drawing, whose seeds this target's corpus reuses: a flag byte
// (bit 0: two words follow, read and not used; bit 2: a repeat count of the last record
// follows), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "piclib/reader.h"
#include "piclib/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputBytes input(data, size);
  const std::string bytes = fuzz::DrawingFileBytes(input);

  piclib::Drawing drawing;
  try {
    drawing = piclib::ReadDrawing(std::as_bytes(std::span<const char>(bytes)));
  } catch (const piclib::ReadError&) {
    return 0;
  }
  std::vector<std::byte> written;
  try {
    written = piclib::EncodeDrawing(drawing);
  } catch (const piclib::WriteError& error) {
    fuzz::Fail(std::string("the writer refused a drawing that was read: ") + error.what());
  }
  piclib::Drawing again;
  try {
    again = piclib::ReadDrawing(written);
  } catch (const piclib::ReadError& error) {
    fuzz::Fail(std::string("what the writer wrote cannot be read: ") + error.what());
  }
  if (again != drawing) fuzz::Fail("what the writer wrote reads as another drawing");
  if (piclib::EncodeDrawing(again) != written) fuzz::Fail("written again, other bytes");
  return 0;
}
