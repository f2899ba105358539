// Library-wide state of the picture-file library (besides the trap's, errtrap/trap.h) and
// the file operations the loaders share. Internal to the library.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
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

// The loader core's record source (load_core.h) over the library's open picture file. A read
// takes the next record from the file layer's buffer while it holds the record whole (a read
// that cannot fail); any other read goes through the trap's retry helper, after which the
// buffer is asked again. The library's record and whole-record flag are as
// ReadNextPictureRecord leaves them after each read; the read position is brought up to date
// before each read of the other kind and when the source goes.
class LibraryRecords {
 public:
  LibraryRecords() = default;
  ~LibraryRecords() { Settle(); }
  LibraryRecords(const LibraryRecords&) = delete;
  LibraryRecords& operator=(const LibraryRecords&) = delete;

  const PicRecord& Record() const { return Library().record; }
  void ReadElement() { ReadNext(); }
  void ReadContinuation() { ReadNext(); }
  char* ChainBuffer() { return LibraryChainBuffer(); }

 private:
  void ReadNext() {
    LibraryState& library = Library();
    if (next_ == end_) {
      Settle();
      ReadNextPictureRecord();
      const std::span<const unsigned char> ahead =
          platform::BufferedPictureRecords(library.file, library.nextRecord);
      start_ = next_ = ahead.data();
      end_ = ahead.data() + ahead.size();
      return;
    }
    // The whole-record flag stays set: records are held ahead only after a read of a whole
    // record.
    std::memcpy(library.record.bytes.data(), next_, platform::kRecordBytes);
    next_ += platform::kRecordBytes;
  }

  // Moves the read position past the records taken from the buffer since the last call.
  void Settle() {
    Library().nextRecord += static_cast<std::int32_t>((next_ - start_) / platform::kRecordBytes);
    start_ = next_;
  }

  // The records held ahead: from START_ on; those before NEXT_ have been read.
  const unsigned char* start_ = nullptr;
  const unsigned char* next_ = nullptr;
  const unsigned char* end_ = nullptr;
};

}  // namespace piclib
