// The writer: drawings written as picture files that the reader reads back equal. A drawing
// the format cannot hold is refused before anything is written; a file is written whole or
// not at all, and no other file is touched. Failures are WriteError exceptions (error.h).
//
// What the writer stores for each row is what makes the loader give that row back: the
// sheet-origin shift of format versions below 2 undone, the packed word of kind 100 in the
// layout of the drawing's version, blanks of texts stored as "|", a text that does not fit
// the tail text continued over continuation records. A drawing in which some row could not
// have come from a file is refused (WriteError 5, naming the row): a column 8 that is not 0,
// a column that the kind does not store (columns 4 to 7 of a text element; 4, 6 and 7 of
// kind 100) that is not 0, a kind-100 column 5 that is not what column 3 gives, a text on a
// kind without one, a text element's text that is empty or holds "|" (the loader makes
// every "|" a blank and an empty text "NUL!"), or, in the old kind-100 layout (versions
// below "1"), a text of more than 8 bytes or ending in a blank. Also refused: more than
// 32767 rows (6), a text past 32767 bytes (14), a header whose element count is not the
// number of rows (a count below 1 goes with no rows) or whose sheetLetter or formatVersion
// does not follow from its bytes (5).
//
// The canonical form is what the writer writes: header bytes 9 and 11 to 15 zero; one
// record per element and no record after the last; blank padding in texts; a text of up to 8
// bytes that does not end in "~" in the tail text, "NUL!" as a blank tail text; any other
// text from its start in its last continuation record (up to 16 bytes, as long as the fewest
// records allow), the rest from its end: 7 bytes and "~" in the tail text, 15 bytes and "~"
// in each continuation record between. A file in the canonical form is written back byte for
// byte as it was read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "piclib/drawing.h"
#include "piclib/error.h"

namespace piclib {

// Writes DRAWING as the picture file at PATH (taken as given, no name rules), replacing the
// file there. The bytes go to a new temporary file in PATH's directory, which is renamed over
// PATH once it is whole and on the disk; the replaced file's permission bits are kept. Raises
// WriteError: the refusals above (nothing written), 75 when PATH is no regular file (a
// directory, a symbolic link, a device) or may not be written, 76 for a missing directory,
// the errno table's number for a failed write (61 disk full, 25 device fault); PATH is as it
// was after every failure. DRAWING's file name is not used.
void WriteDrawing(const std::filesystem::path& path, const Drawing& drawing);

// Sets HEADER's sheetLetter and formatVersion to what its sheetByte and versionChar give, as
// the reader would: for a header made by hand, which the writer refuses where they disagree.
void CompleteHeader(DrawingHeader& header);

// The bytes WriteDrawing writes for DRAWING, refusals alike (WriteError naming no file).
std::vector<std::byte> EncodeDrawing(const Drawing& drawing);

}  // namespace piclib
