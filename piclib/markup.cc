// The text markup helpers: the blank mark and markup letters of library texts, and the
// comma and semicolon separators.
#include "piclib/markup.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "piclib/entry_core.h"
#include "piclib/library_state.h"
#include "piclib/picture_format.h"

namespace piclib {

namespace {

bool IsClassTwoLetter(unsigned char c) {
  return c == 'o' || c == 't' || c == 'u';
}

}  // namespace

void ScanMarkupText(std::string& text, std::int16_t& markupClass, std::int16_t keepMarkup,
                    std::int16_t blankOnZ) {
  // L is the trimmed length; it bounds both passes even after the text has been cut.
  std::string_view trimmed = text;
  errtrap::TrimTrailingBlanks(trimmed);
  const std::size_t length = trimmed.size();
  errtrap::TrimTrailingBlanks(text);
  BlankMarksToBlanks(text);
  for (std::size_t i = 2; i <= length; ++i) {
    if (i > text.size()) {
      markupClass = 0;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i - 1]);
    if (c >= 'a' && c <= 'y') {
      if (keepMarkup == 0) {
        text.resize(i - 1);
        markupClass = IsClassTwoLetter(c) ? 2 : 1;
      }
    } else if (c == 'z') {
      if (keepMarkup == 0) text.resize(i - 1);
      if (blankOnZ == 1) {
        text.assign(1, ' ');
        markupClass = 1;
      }
    } else {
      markupClass = 0;
    }
  }
}

void SetLoadModeFlags(std::int16_t loadMode, std::int16_t& keepMarkup, std::int16_t& blankOnZ) {
  if (loadMode == 0) {
    keepMarkup = 0;
    blankOnZ = 1;
  } else if (loadMode == 1) {
    keepMarkup = 1;
    blankOnZ = 0;
  } else if (loadMode == 2) {
    keepMarkup = 0;
    blankOnZ = 0;
  }
}

void ScanMarkup(std::string& text, IntegerMatrix& table, const std::int16_t& row) {
  errtrap::RunLibraryProcedure([&] {
    std::string_view trimmed = text;
    errtrap::TrimTrailingBlanks(trimmed);
    // Column 7 is written only when there is a position 2; check the row before any change.
    std::int16_t unwritten = 0;
    std::int16_t& markupClass =
        trimmed.size() < 2 ? unwritten : CheckedRow(table, row)[kMarkupClassColumn];
    ScanMarkupText(text, markupClass, Library().KeepMarkup, Library().BlankOnZ);
  });
}

void ApplySeparators(IntegerMatrix& table, TextColumn& texts, const std::int16_t& row,
                     const std::int16_t& shiftFlag) {
  errtrap::RunLibraryProcedure([&] {
    ApplySeparatorsTo(CheckedRow(texts, row), shiftFlag,
                      [&]() -> std::int16_t& { return CheckedRow(table, row)[0]; });
  });
}

}  // namespace piclib
