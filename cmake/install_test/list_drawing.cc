// list_drawing NAME: lists the elements of the drawing NAME.pic, one line each.
#include <cstdint>
#include <cstdio>
#include <string>

#include "errtrap/program.h"
#include "piclib/drawing_loader.h"
#include "piclib/element_table.h"
#include "platform/command_tail.h"
#include "platform/console.h"

namespace {

void ListDrawing() {
  // Rows 0 to 500, as drawcmp's tables; a drawing of more elements is refused (error 9).
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  const std::int16_t lastRow = 500;
  piclib::NewElementTable(lastRow, table, texts);

  const std::int16_t baseRow = 0;
  std::int16_t count = 0, yScaleCode = 0, headerWord2 = 0, headerWord3 = 0;
  std::string sheetLetter;
  const std::string& name = platform::CommandTail();
  piclib::LoadDrawing(baseRow, count, yScaleCode, table, texts, headerWord2, headerWord3, name,
                      sheetLetter);

  std::printf("%s: %d elements, sheet %s\n", name.c_str(), count, sheetLetter.c_str());
  for (int row = 1; row <= count; ++row) {
    const piclib::ElementRow& cells = table[row];
    std::printf("%3d  kind %3d at (%d, %d)  %s\n", row, piclib::ElementKind(cells[2]), cells[0],
                cells[1], texts[row].c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetCommandTail(argc, argv);
  platform::StartConsole(platform::kStandardInput, platform::kStandardOutput);
  // The error trap may end the program inside the load; RunProgram catches that end.
  return errtrap::RunProgram(ListDrawing);
}
