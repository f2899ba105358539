// The library-wide state and the picture-file operations the loaders share. Each operation
// runs inside the trap's retry helper and forms its arguments inside the repeated step, so
// that a repeat sees the current file name as the trap left it and the read position as it
// was before the failed read.
#include "piclib/library_state.h"

#include <limits>
#include <string>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "piclib/load_core.h"
#include "piclib/picture_format.h"

namespace piclib {

static_assert(RecordSource<LibraryRecords>);
namespace {

// Reads record NUMBER into the library's record view and moves the read position after it;
// nothing changes unless the read succeeds.
void ReadRecord(std::int32_t number) {
  // The read position must stay representable after the read.
  if (number == std::numeric_limits<std::int32_t>::max()) {
    errtrap::RaiseError(errtrap::kOverflow);
  }
  // The file layer changes the record and the flag only when the read succeeds.
  LibraryState& library = Library();
  platform::ReadPictureRecord(library.file, number, library.record.bytes, library.lastReadWhole);
  library.nextRecord = number + 1;
}

// At namespace scope rather than inside Library(): every record read reaches it, and a
// function's static would cost a check of its first use each time.
LibraryState gLibrary;

char gChain[errtrap::kMaxTextLength];

}  // namespace

char* LibraryChainBuffer() {
  return gChain;
}

LibraryState& Library() {
  return gLibrary;
}

void OpenCurrentPictureFile() {
  // At most one picture file is open at a time.
  if (Library().file.slot >= 0) CloseCurrentPictureFile();
  errtrap::RunFileOperation([] {
    const std::string name = errtrap::Trap().currentFileName + std::string(kPicExtension);
    platform::OpenPictureFile(name, Library().file);
  });
  Library().nextRecord = 1;
  Library().lastReadWhole = false;
}

void ReadPictureRecordNumber(std::int32_t number) {
  errtrap::RunFileOperation([number] { ReadRecord(number); });
}

void ReadNextPictureRecord() {
  errtrap::RunFileOperation([] { ReadRecord(Library().nextRecord); });
}

void CloseCurrentPictureFile() {
  errtrap::RunFileOperation([] { platform::ClosePictureFile(Library().file); });
}

}  // namespace piclib
