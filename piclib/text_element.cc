// The text element reader. A text without continuation is taken as it stands. Each
// continuation piece goes in front of the text read so far, so a chain is assembled back to
// front: each piece is copied in just before the one read before it, into a buffer as long
// as the longest text, and the text is taken from there once the chain has ended. A long
// chain costs time in proportion to its text.
#include "piclib/text_element.h"

#include <cstring>
#include <string_view>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "piclib/library_state.h"
#include "piclib/pic_record.h"

namespace piclib {
namespace {

constexpr char kContinuationMark = '~';
constexpr char kBlankMark = '|';

// The chain being assembled: its text is gChain[gChainStart] to the end. Static storage: a
// run pays nothing for it until a chain is read, and then only for the pages the chain fills.
char gChain[errtrap::kMaxTextLength];
std::size_t gChainStart = 0;

// Puts PIECE in front of the chain's text. Raises 14 before the text would pass the limit.
void PutInFront(std::string_view piece) {
  if (piece.size() > gChainStart) errtrap::RaiseError(errtrap::kOutOfStringSpace);
  gChainStart -= piece.size();
  std::memcpy(gChain + gChainStart, piece.data(), piece.size());
}

// Turns every blank mark of TEXT into a blank. Every byte is written back, changed or not:
// a loop without a condition on its store is one the compiler does many bytes at a time.
void MarksToBlanks(std::string& text) {
  for (char& c : text) c = c == kBlankMark ? ' ' : c;
}

}  // namespace

void ReadTextElement(std::string& text) {
  errtrap::RunLibraryProcedure([&text] {
    // Each read puts the next record here.
    const PicRecord& record = Library().record;
    std::string_view piece = TailText(record);
    errtrap::TrimTrailingBlanks(piece);
    if (piece.empty()) {
      text = "NUL!";
      return;
    }
    if (piece.back() != kContinuationMark) {
      text.assign(piece);
      MarksToBlanks(text);
      return;
    }

    gChainStart = sizeof gChain;
    bool continued = true;
    piece.remove_suffix(1);
    PutInFront(piece);
    while (continued) {
      ReadNextPictureRecord();
      piece = FullText(record);
      errtrap::TrimTrailingBlanks(piece);
      // An all-blank continuation record has no last character to test.
      if (piece.empty()) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
      continued = piece.back() == kContinuationMark;
      if (continued) piece.remove_suffix(1);
      PutInFront(piece);
    }

    // TEXT changes only now that the whole chain has been read.
    text.assign(gChain + gChainStart, sizeof gChain - gChainStart);
    MarksToBlanks(text);
  });
}

}  // namespace piclib
