// The text element reader against picture files: trimming, the empty-text mark, the blank
// mark, continuation records put in front, the end of the file, and its two errors.
#include "piclib/text_element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "piclib/library_state.h"
#include "piclib/test_reset.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "testing/console_capture.h"
#include "testing/error_number.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_texts.h"

namespace piclib {
namespace {

using namespace std::string_literals;

// The element record whose text is read is always record 2, right after the header.
constexpr std::int32_t kElementRecord = 2;

class TextElementTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetLibraryState(); }
  void TearDown() override { fixture::ResetLibraryState(); }

  // Writes WRITER to T.pic, opens it through the library and reads the element record.
  void OpenAtElement(const fixture::PicWriter& writer) {
    writer.WriteTo(dir_.File("T.pic"));
    // Through a std::string: GCC 12 at -O3 warns falsely (-Wrestrict) on assigning a literal.
    errtrap::Trap().currentFileName = std::string("T");
    OpenCurrentPictureFile();
    ReadPictureRecordNumber(kElementRecord);
  }

  // A file whose element record has TAIL as its tail text, followed by CONTINUATIONS.
  static fixture::PicWriter TextFile(const std::string& tail,
                                     const std::vector<std::string>& continuations) {
    fixture::PicWriter writer;
    writer.Header(2).Text(10, 20, 4, 0, tail);
    for (const std::string& piece : continuations) writer.Continuation(piece);
    return writer;
  }

  fixture::TempDir dir_;
  fixture::ScopedChdir chdir_{dir_.Path()};
};

TEST_F(TextElementTest, AssemblesTheTextAndStepsOverItsContinuations) {
  struct Case {
    std::string tail;
    std::vector<std::string> continuations;
    std::string expected;
  };
  const Case cases[] = {
      {"HELLO", {}, "HELLO"},
      {"ABCDEFGH", {}, "ABCDEFGH"},
      {"        ", {}, "NUL!"},
      {"|", {}, " "},
      {"A|B", {}, "A B"},
      {"|||", {}, "   "},
      {"AB|CD", {}, "AB CD"},
      {"  AB", {}, "  AB"},
      {"A~B", {}, "A~B"},
      {"\0\0\0\0\0\0\0\0"s, {}, "\0\0\0\0\0\0\0\0"s},
      {"AB\0 "s, {}, "AB\0"s},
      {"\xE4\xF6|\x80", {}, "\xE4\xF6 \x80"},
      {"AB~", {"CD~", "EF"}, "EFCDAB"},
      {"AB~", {"CD"}, "CDAB"},
      {"AB~", {"|X"}, " XAB"},
      {"~", {"XYZ"}, "XYZ"},
      {"~", {"~", "~", "Q"}, "Q"},
      {"AB~~", {"CD"}, "CDAB~"},
      {"AB~", {"CD~~", "E"}, "ECD~AB"},
      {"AB~", {"0123456789ABCDE~", "Z"}, "Z0123456789ABCDEAB"},
      {"AB~", {"0123456789ABCDEF"}, "0123456789ABCDEFAB"},
      {"AB~", {"CD\0"s}, "CD\0AB"s},
      {"AB~", {"CD~\0"s}, "CD~\0AB"s},
      {"AB~", {"  CD ~", "E"}, "E  CD AB"},
      {"|~", {"|"}, "  "},
      {"NUL!~", {"X"}, "XNUL!"},
  };
  for (const Case& c : cases) {
    fixture::PicWriter writer = TextFile(c.tail, c.continuations);
    // A record after the text that a reader going too far would take.
    writer.Continuation("NOT THIS~");
    OpenAtElement(writer);
    std::string text = "previous";
    ReadTextElement(text);
    EXPECT_EQ(text, c.expected) << "tail \"" << c.tail << '"';
    const auto continuations = static_cast<std::int32_t>(c.continuations.size());
    EXPECT_EQ(Library().nextRecord, kElementRecord + 1 + continuations) << "tail " << c.tail;
    CloseCurrentPictureFile();
  }
}

TEST_F(TextElementTest, AChainRunningPastTheEndGetsSixteenNulsInFront) {
  struct Case {
    fixture::PicWriter writer;
    std::string expected;
    std::int32_t nextRecord;
  };
  const Case cases[] = {
      {TextFile("AB~", {"CD~"}), std::string(16, '\0') + "CDAB", 5},
      {TextFile("AB~", {}), std::string(16, '\0') + "AB", 4},
      // A short last record is completed with NUL bytes, which are not trimmed.
      {TextFile("AB~", {}).Raw("X|"), "X " + std::string(14, '\0') + "AB", 4},
      {TextFile("AB~", {}).Raw("X~"), "X~" + std::string(14, '\0') + "AB", 4},
  };
  for (const Case& c : cases) {
    OpenAtElement(c.writer);
    std::string text;
    ReadTextElement(text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(Library().nextRecord, c.nextRecord);
    EXPECT_FALSE(Library().lastReadWhole);
    CloseCurrentPictureFile();
  }
}

TEST_F(TextElementTest, AnAllBlankContinuationIsAnIllegalFunctionCall) {
  for (const auto& continuations :
       {std::vector<std::string>{""}, std::vector<std::string>{"CD~", "                "}}) {
    OpenAtElement(TextFile("AB~", continuations));
    std::string text = "kept";
    try {
      ReadTextElement(text);
      ADD_FAILURE() << "no error raised";
    } catch (const errtrap::RunTimeError& error) {
      EXPECT_EQ(error.number, errtrap::kIllegalFunctionCall);
      EXPECT_EQ(error.part, errtrap::ProgramPart::kLibrary);
    }
    CloseCurrentPictureFile();
  }
}

TEST_F(TextElementTest, AnAllBlankContinuationEndsAnArmedLoadWithTheFatalReport) {
  OpenAtElement(TextFile("AB~", {""}));
  fixture::ConsoleCapture console("\n");
  ASSERT_TRUE(console.Started());
  errtrap::ArmErrorTrap();
  std::string text;
  EXPECT_THROW(ReadTextElement(text), platform::ProgramEnd);
  EXPECT_EQ(console.Output(), fixture::FatalReportText(5));
}

TEST_F(TextElementTest, TheAssembledTextStopsAtTheTextLimit) {
  // Tail "ABCDEFG~" gives 7 bytes; each full continuation "...~" gives 15 more.
  const std::string link = std::string(15, 'x') + "~";
  struct Chain {
    int links;               // continued records after the tail
    std::size_t lastLength;  // the record that ends the chain
    bool fits;
  };
  const Chain chains[] = {
      {2183, 15, true},   // 7 + 2183 x 15 + 15 = 32767
      {2183, 16, false},  // 32768
      {2184, 1, false},   // 7 + 2184 x 15 + 1 = 32768
      {5000, 1, false},   // far past the limit
  };
  for (const Chain& chain : chains) {
    fixture::PicWriter writer;
    writer.Header(2).Text(0, 0, 4, 0, "ABCDEFG~");
    for (int i = 0; i < chain.links; ++i) writer.Continuation(link);
    writer.Continuation(std::string(chain.lastLength, 'y'));
    OpenAtElement(writer);
    std::string text;
    if (chain.fits) {
      ReadTextElement(text);
      ASSERT_EQ(text.size(), errtrap::kMaxTextLength);
      EXPECT_EQ(text.substr(0, chain.lastLength), std::string(chain.lastLength, 'y'));
      EXPECT_EQ(text.substr(text.size() - 22), std::string(15, 'x') + "ABCDEFG");
      EXPECT_EQ(Library().nextRecord, kElementRecord + chain.links + 2);
    } else {
      EXPECT_TRUE(fixture::Raises(errtrap::kOutOfStringSpace, [&] { ReadTextElement(text); }))
          << chain.links << " links";
    }
    CloseCurrentPictureFile();
  }
}

}  // namespace
}  // namespace piclib
