// Tests of the tools' output: text is passed on in pieces of a bounded size, and never twice.
#include "toolkit/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit {
namespace {

TEST(OutputTest, PassesTheTextOnOnceTheBufferIsFull) {
  std::vector<std::string> pieces;
  Output out([&pieces](std::string_view bytes) { pieces.emplace_back(bytes); });
  const std::string item(1000, 'x');
  std::size_t items = 0;
  while (pieces.empty()) {
    out.Text() += item;
    ++items;
    out.Pass();
  }
  // The first piece is the first item that filled the buffer, and the buffer starts afresh.
  EXPECT_EQ(pieces[0].size(), items * item.size());
  EXPECT_GE(pieces[0].size(), Output::kPassBytes);
  EXPECT_LT(pieces[0].size(), Output::kPassBytes + item.size());
  EXPECT_TRUE(out.Text().empty());
  out.Text() += "end";
  out.Pass();
  EXPECT_EQ(pieces.size(), 1u);
  out.Finish();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1], "end");
  out.Finish();
  EXPECT_EQ(pieces.size(), 2u) << "nothing is left to pass on";
}

TEST(OutputTest, TextTheSinkRefusedIsNotHandedOnAgain) {
  int calls = 0;
  Output out([&calls](std::string_view) {
    ++calls;
    throw OutputError(false, "write error: No space left on device");
  });
  out.Text() = "abc";
  EXPECT_THROW(out.Finish(), OutputError);
  EXPECT_NO_THROW(out.Finish());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace toolkit
