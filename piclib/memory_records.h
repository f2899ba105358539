// The loader core's record source (load_core.h) over bytes in memory: record n is bytes
// 16(n-1) to 16n-1 of the span, the bytes it lacks 0, as the file layer reads a file of the
// same bytes. Internal to the library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "piclib/load_core.h"
#include "piclib/pic_record.h"
#include "piclib/picture_format.h"

namespace piclib {

class MemoryRecords {
 public:
  explicit MemoryRecords(std::span<const std::byte> bytes) : bytes_(bytes) {}

  const PicRecord& Record() const { return record_; }
  bool LastReadWhole() const { return lastReadWhole_; }
  // The record being read, or read last; 0 before the first read.
  std::int32_t RecordNumber() const { return number_; }

  void ReadNumber(std::int32_t number) {
    number_ = number;
    if (number == std::numeric_limits<std::int32_t>::max()) {
      errtrap::RaiseError(errtrap::kOverflow);
    }
    const std::size_t offset = static_cast<std::size_t>(number - 1) * kRecordLength;
    const std::size_t held =
        offset < bytes_.size() ? std::min<std::size_t>(kRecordLength, bytes_.size() - offset) : 0;
    record_ = PicRecord{};
    if (held > 0) std::memcpy(record_.bytes.data(), bytes_.data() + offset, held);
    lastReadWhole_ = held == kRecordLength;
    if (!lastReadWhole_) ++notWhole_;
    next_ = number + 1;
  }
  // The records read so far that the bytes lack or hold only in part.
  std::int32_t NotWhole() const { return notWhole_; }
  void ReadElement() { ReadNumber(next_); }
  void ReadContinuation() { ReadNumber(next_); }

  char* ChainBuffer() {
    if (!chain_) chain_ = std::make_unique_for_overwrite<char[]>(errtrap::kMaxTextLength);
    return chain_.get();
  }

 private:
  std::span<const std::byte> bytes_;
  PicRecord record_;
  bool lastReadWhole_ = false;
  std::int32_t number_ = 0;
  std::int32_t next_ = 1;
  std::int32_t notWhole_ = 0;
  std::unique_ptr<char[]> chain_;  // made at the first continued text
};

static_assert(RecordSource<MemoryRecords>);

}  // namespace piclib
