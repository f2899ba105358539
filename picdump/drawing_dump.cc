#include "picdump/drawing_dump.h"

#include <limits>

#include "errtrap/trap.h"
#include "picdump/file_names.h"
#include "piclib/drawing_loader.h"
#include "piclib/library_state.h"
#include "piclib/pic_record.h"

namespace picdump {

void DumpDrawing(const std::string& drawingName, DrawingDump& dump) {
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  const std::int16_t lastRow = std::numeric_limits<std::int16_t>::max();
  piclib::NewElementTable(lastRow, table, texts);

  const std::int16_t baseRow = 0;
  dump = DrawingDump{};
  piclib::LoadDrawing(baseRow, dump.elementCount, dump.yScaleCode, table, texts, dump.headerWord2,
                      dump.headerWord3, drawingName, dump.sheetLetter);

  // LoadDrawing hands back every header field but the version character; read it from the
  // file that the load read, which is the current file name as the load left it.
  dump.fileName = LoadedFileName();
  piclib::OpenCurrentPictureFile();
  piclib::ReadPictureRecordNumber(1);
  piclib::PicHeader header;
  piclib::DecodeHeader(piclib::Library().record, header);
  piclib::CloseCurrentPictureFile();
  dump.versionChar = header.VersionChar;
  piclib::FormatVersion(header, dump.formatVersion);

  dump.rows.reserve(dump.elementCount > 0 ? static_cast<std::size_t>(dump.elementCount) : 0);
  for (int row = 1; row <= dump.elementCount; ++row) {
    dump.rows.push_back({static_cast<std::int16_t>(row), table[static_cast<std::size_t>(row)],
                         texts[static_cast<std::size_t>(row)]});
  }
}

}  // namespace picdump
