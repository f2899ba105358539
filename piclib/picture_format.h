// The picture format in one place: the record size, the element kinds the library treats
// apart, the extension of picture files, and the column numbers of the rows that the
// library-entry loader lays out. Constants only; the record views are in pic_record.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "piclib/element.h"
#include "platform/files.h"

namespace piclib {

// Every record of a picture file is 16 bytes; record n starts at byte 16 x (n - 1).
inline constexpr int kRecordLength = platform::kRecordBytes;

// The extension a picture file's name carries after the drawing or entry name.
using platform::kPicExtension;

// The element kinds, the two-point kinds and the text kinds are in element.h.

// An entry row (EntryTable, entry_loader.h): 0 ElementCount, 1 first block header row, 2
// next-block markers found, 7 the no-kind-100 flag; other columns are not touched.
inline constexpr int kEntryColumns = 8;
inline constexpr int kEntryCountColumn = 0;
inline constexpr int kEntryFirstHeaderColumn = 1;
inline constexpr int kEntryMarkersColumn = 2;
inline constexpr int kEntryNoKind100Column = 7;

// A block header row: 0 the block size (rows after the header, copies included), 1 the link
// (the spare row after the block; the next header is the row after it), 2 the repeat count,
// 3 the end-of-chain mark 1234, 4 the block number.
inline constexpr int kBlockSizeColumn = 0;
inline constexpr int kLinkColumn = 1;
inline constexpr int kRepeatCountColumn = 2;
inline constexpr int kEndOfChainColumn = 3;
inline constexpr int kBlockNumberColumn = 4;
inline constexpr std::int16_t kEndOfChainMark = 1234;

// Column 7 of a library text element's row: its markup class.
inline constexpr int kMarkupClassColumn = 7;

// The slots of the substitution list that a repeated block's lines fill.
inline constexpr int kSubstitutionSlots = 31;

// The most rows a library's table may use, counted by ElementCount.
inline constexpr std::int16_t kLibraryRowLimit = 2500;

}  // namespace piclib
