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
      for (const piclib::DrawingRow& element : drawing.rows) {
        const piclib::ElementRow& cells = element.columns;
        std::printf("%3d  kind %3d at (%d, %d)  %.*s\n", ++row, piclib::ElementKind(cells[2]),
                    cells[0], cells[1], static_cast<int>(element.text.size()), element.text.data());
      }
    } catch (const piclib::ReadError& error) {
      // code() is the run-time error number: 53 for a missing file, 57 for a failed read...
      std::fprintf(stderr, "read_drawing: %s (error %d)\n", error.what(), error.code());
      status = 1;
    }
  }
  return status;
}
