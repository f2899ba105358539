// The library-entry loader: the entry core (entry_core.h) over the library's open picture
// file, under the error trap, with the library-wide flags and substitution list.
#include "piclib/entry_loader.h"

#include <cstdint>
#include <string>

#include "errtrap/trap.h"
#include "errtrap/word.h"
#include "piclib/entry_core.h"
#include "piclib/library_state.h"
#include "piclib/pic_record.h"
#include "platform/console.h"

namespace piclib {

namespace {

// The entry core's context (entry_core.h) over the library's state.
struct LibraryEntryRecords : LibraryRecords {
  bool LastReadWhole() const { return Library().lastReadWhole; }

  std::string& Slot(std::int32_t index) { return CheckedRow(Library().substitutions, index); }
};
static_assert(EntryContext<LibraryEntryRecords>);

}  // namespace

void LoadLibraryEntry(const std::int16_t& entryNumber, std::int16_t& rowCount, IntegerMatrix& table,
                      TextColumn& texts, const std::string& namePrefix, EntryTable& entryTable,
                      const EntryNames& entryNames, const std::int16_t& loadMode) {
  errtrap::RunLibraryProcedure([&] {
    LibraryState& library = Library();
    SetLoadModeFlags(loadMode, library.KeepMarkup, library.BlankOnZ);

    errtrap::ArmErrorTrap();
    // The entry's name and its row, checked before the open creates anything.
    const std::string& entryName = CheckedRow(entryNames, entryNumber);
    EntryRow& entry = CheckedRow(entryTable, entryNumber);
    errtrap::Trap().currentFileName = namePrefix + entryName;
    OpenCurrentPictureFile();

    ReadPictureRecordNumber(1);
    PicHeader header;
    DecodeHeader(library.record, header);
    bool laidOut = false;
    {
      LibraryEntryRecords records;
      laidOut = LayOutEntryRecords(records, header, rowCount, table, texts, entry, loadMode,
                                   library.KeepMarkup, library.BlankOnZ);
    }
    if (!laidOut) {
      platform::ConsolePrintItem("Library Array Full");
      platform::ConsoleNewLine();
      CloseCurrentPictureFile();
      return;
    }

    CloseCurrentPictureFile();
    rowCount = errtrap::Wrap16(std::int32_t{rowCount} + 1);
  });
}

}  // namespace piclib
