// read_drawing FILE...: lists the elements of each drawing, one line each, through the reader:
// every call hands back a value, failures are exceptions, nothing is created or asked.
#include <cstdio>
#include <string>

#include "piclib/reader.h"

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    try {
      // FILE as given, or FILE.pic found as the DOS name rules find it.
      const std::string path = piclib::FindPictureFile(argv[i]);
      const piclib::Drawing drawing = piclib::ReadDrawing(path);
      std::printf("%s: %d elements, sheet %s\n", drawing.file.c_str(), drawing.header.elementCount,
                  drawing.header.sheetLetter.c_str());
      int row = 0;
      for (const piclib::ElementView element : drawing.elements()) {
        const piclib::Point at = element.first();
        std::printf("%3d  kind %3d at (%d, %d)", ++row, element.kind(), at.x, at.y);
        if (const auto to = element.second()) std::printf(" to (%d, %d)", to->x, to->y);
        const std::string& text = element.text();
        std::printf("  %.*s\n", static_cast<int>(text.size()), text.data());
      }
    } catch (const piclib::ReadError& error) {
      // code() is the run-time error number: 53 for a missing file, 57 for a failed read...;
      // errorCode() the same as a piclib::ErrorCode (ErrorCode::kFileNotFound, ...).
      std::fprintf(stderr, "read_drawing: %s (error %d)\n", error.what(), error.code());
      status = 1;
    }
  }
  return status;
}
