// Library-wide state of the picture-file library (besides the trap's, errtrap/trap.h) and
// the file operations the loaders share. Internal to the library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "piclib/pic_record.h"
#include "platform/files.h"

namespace piclib {

struct LibraryState {
  platform::PictureFile file;   // the open picture file; at most one at a time
  PicRecord record;             // the record read last, in its three views
  std::int32_t nextRecord = 1;  // the read position: the record the next read delivers
  bool lastReadWhole = false;   // whether the most recent read got a whole record
  std::int16_t KeepMarkup = 0;  // set by LoadLibraryEntry from its load mode
  std::int16_t BlankOnZ = 0;
  std::array<std::string, kSubstitutionSlots> substitutions;  // 8-byte tail texts as stored
};

LibraryState& Library();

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
