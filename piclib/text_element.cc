// The text element reader. Each continuation piece goes in front of the text read so far;
// the pieces are collected back to front in one buffer and the buffer is turned round once
// at the end, so a long chain costs time and memory in proportion to its text.
#include "piclib/text_element.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "piclib/library_state.h"
#include "piclib/pic_record.h"

namespace piclib {
namespace {

constexpr char kContinuationMark = '~';
constexpr char kBlankMark = '|';

// Adds PIECE to REVERSED, the text so far written back to front, so that PIECE ends up in
// front of it once REVERSED is turned round. Raises 14 before the text would pass the limit.
void PutInFront(std::string& reversed, std::string_view piece) {
  if (piece.size() > errtrap::kMaxTextLength - reversed.size()) {
    errtrap::RaiseError(errtrap::kOutOfStringSpace);
  }
  reversed.append(piece.rbegin(), piece.rend());
}

}  // namespace

void ReadTextElement(std::string& text) {
  errtrap::RunLibraryProcedure([&text] {
    std::string_view piece = TailText(Library().record);
    errtrap::TrimTrailingBlanks(piece);
    if (piece.empty()) {
      text = "NUL!";
      return;
    }

    std::string reversed;
    bool continued = piece.back() == kContinuationMark;
    if (continued) piece.remove_suffix(1);
    PutInFront(reversed, piece);
    while (continued) {
      ReadNextPictureRecord();
      piece = FullText(Library().record);
      errtrap::TrimTrailingBlanks(piece);
      // An all-blank continuation record has no last character to test.
      if (piece.empty()) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
      continued = piece.back() == kContinuationMark;
      if (continued) piece.remove_suffix(1);
      PutInFront(reversed, piece);
    }

    std::reverse(reversed.begin(), reversed.end());
    std::replace(reversed.begin(), reversed.end(), kBlankMark, ' ');
    text = std::move(reversed);
  });
}

}  // namespace piclib
