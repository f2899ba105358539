// Library-wide state of the picture-file library (besides the trap's, errtrap/trap.h) and
// the file operations the loaders share. Internal to the library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "piclib/entry_layout.h"
#include "piclib/pic_record.h"
#include "platform/files.h"

namespace piclib {

// The role of a row of an entry's layout, for an inspecting caller that sets
// LibraryState::roleSink; RowRoleKind is the reader's (entry_layout.h).
struct RowRole {
  std::int16_t row = 0;
  RowRoleKind kind = RowRoleKind::kElement;
  std::int16_t block = 0;    // the block's number within its entry, 0 for the first
  std::int16_t copy = 0;     // kCopy: the copy number, 2 to the repeat count
  std::int16_t source = 0;   // kCopy: the row copied
  std::int16_t slot = -1;    // kCopy: the substitution slot whose text it took, -1 for none
  bool written = true;       // false for a layout row the load leaves as it was
  bool linkWritten = false;  // kBlockHeader: which of the optional cells the load wrote
  bool endMarkWritten = false;
  bool blockNumberWritten = false;
};

struct LibraryState {
  platform::PictureFile file;   // the open picture file; at most one at a time
  PicRecord record;             // the record read last, in its three views
  std::int32_t nextRecord = 1;  // the read position: the record the next read delivers
  bool lastReadWhole = false;   // whether the most recent read got a whole record
  std::int16_t KeepMarkup = 0;  // set by LoadLibraryEntry from its load mode
  std::int16_t BlankOnZ = 0;
  std::array<std::string, kSubstitutionSlots> substitutions;  // 8-byte tail texts as stored
  // Set only by an inspecting caller: OpenCurrentPictureFile then raises 53 (File not found)
  // for a missing file instead of creating it, and LoadLibraryEntry appends the role of
  // every layout row to *roleSink.
  bool openExistingOnly = false;
  std::vector<RowRole>* roleSink = nullptr;
};

LibraryState& Library();

// Appends ROLE to the role sink when one is set.
inline void RecordRowRole(const RowRole& role) {
  if (Library().roleSink != nullptr) Library().roleSink->push_back(role);
}

// Opens the current file name (errtrap::Trap().currentFileName) followed by ".pic", through
// the retry helper, so that a repeated open forms the name anew.
void OpenCurrentPictureFile();
// Reads record NUMBER into Library().record and sets the read position after it.
void ReadPictureRecordNumber(std::int32_t number);
// Reads the record at the read position and moves the position on (only when it succeeds).
void ReadNextPictureRecord();
// Closes the open picture file.
void CloseCurrentPictureFile();

// The buffer in which ReadTextElement assembles a continued text: errtrap::kMaxTextLength
// bytes of static storage, which a run pays for only when it reads a continued text.
char* LibraryChainBuffer();

// The loader core's record source (load_core.h) over the library's open picture file: every
// read goes through the trap's retry helper.
struct LibraryRecords {
  const PicRecord& Record() const { return Library().record; }
  void ReadElement() { ReadNextPictureRecord(); }
  void ReadContinuation() { ReadNextPictureRecord(); }
  char* ChainBuffer() { return LibraryChainBuffer(); }
};

}  // namespace piclib
