// The text markup helpers: the blank mark and markup letters of library texts, and the
// comma and semicolon separators.
#include "piclib/markup.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "errtrap/word.h"
#include "piclib/library_state.h"
#include "piclib/picture_format.h"

namespace piclib {

namespace {

bool IsClassTwoLetter(unsigned char c) {
  return c == 'o' || c == 't' || c == 'u';
}

}  // namespace

void ScanMarkup(std::string& text, IntegerMatrix& table, const std::int16_t& row) {
  errtrap::RunLibraryProcedure([&] {
    // L is the trimmed length; it bounds both passes even after the text has been cut.
    std::string_view trimmed = text;
    errtrap::TrimTrailingBlanks(trimmed);
    const std::size_t length = trimmed.size();
    // Column 7 is written only when there is a position 2; check the row before any change.
    if (length >= 2) CheckRows(table.size(), row, row);
    errtrap::TrimTrailingBlanks(text);
    for (char& c : text) {
      if (c == '|') c = ' ';
    }
    const LibraryState& library = Library();
    for (std::size_t i = 2; i <= length; ++i) {
      std::int16_t& markupClass = table[static_cast<std::size_t>(row)][kMarkupClassColumn];
      if (i > text.size()) {
        markupClass = 0;
        continue;
      }
      const auto c = static_cast<unsigned char>(text[i - 1]);
      if (c >= 'a' && c <= 'y') {
        if (library.KeepMarkup == 0) {
          text.resize(i - 1);
          markupClass = IsClassTwoLetter(c) ? 2 : 1;
        }
      } else if (c == 'z') {
        if (library.KeepMarkup == 0) text.resize(i - 1);
        if (library.BlankOnZ == 1) {
          text.assign(1, ' ');
          markupClass = 1;
        }
      } else {
        markupClass = 0;
      }
    }
  });
}

void ApplySeparators(IntegerMatrix& table, TextColumn& texts, const std::int16_t& row,
                     const std::int16_t& shiftFlag) {
  errtrap::RunLibraryProcedure([&] {
    CheckRows(texts.size(), row, row);
    std::string& text = texts[static_cast<std::size_t>(row)];
    // The comma is looked for before the semicolon is replaced, so a comma made below never
    // moves the element in the same call.
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos && shiftFlag == 1) {
      CheckRows(table.size(), row, row);
      std::int16_t& x = table[static_cast<std::size_t>(row)][0];
      x = errtrap::Wrap16(std::int64_t{x} + 8 * static_cast<std::int64_t>(comma + 1));
    }
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string::npos) text[semicolon] = ',';
  });
}

}  // namespace piclib
