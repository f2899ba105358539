// The tools started with a standard descriptor closed (`drawcmp A B >&-`, `picdump X 2>&-`):
// a picture file opened later must not take the descriptor, or the console's output and the
// error reports would be written over the drawing. Every picture file keeps its bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/pic_writer.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using fixture::PicWriter;

// A drawing of COUNT elements: more than 500 cannot be loaded.
std::string Drawing(std::int16_t count) {
  PicWriter d;
  d.Header(count, '3');
  for (int i = 1; i <= count; ++i) d.Element(static_cast<std::int16_t>(i), 1, 7);
  return d.Bytes();
}

// A drawing whose one text grows past the longest text there may be: its load fails.
std::string TooLongText() {
  PicWriter d;
  d.Header(1, '3');
  d.Text(1, 1, 4, 0, "T~");
  d.Continuations(2200 * 15 + 1, 'x');
  return d.Bytes();
}

TEST(ClosedDescriptorsTest, NoPictureFileTakesAClosedStandardDescriptor) {
  struct Case {
    const char* name;
    bool picdump;  // else drawcmp
    std::vector<std::string> args;
    int closed;
  };
  const std::vector<Case> cases = {
      {"drawcmp BIG GOOD >&-", false, {"BIG", "GOOD"}, 1},
      {"drawcmp BIG GOOD 2>&-", false, {"BIG", "GOOD"}, 2},
      {"drawcmp GOOD BIG <&-", false, {"GOOD", "BIG"}, 0},
      {"drawcmp LONG GOOD >&-", false, {"LONG", "GOOD"}, 1},
      {"picdump LONG >&-", true, {"LONG"}, 1},
      {"picdump --json LONG 2>&-", true, {"--json", "LONG"}, 2},
      {"picdump BIG >&-", true, {"BIG"}, 1},
      {"picdump --records GOOD >&-", true, {"--records", "GOOD"}, 1},
      {"picdump --entry --row-count 2499 GOOD >&-",
       true,
       {"--entry", "--row-count", "2499", "GOOD"},
       1},
  };
  const std::string big = Drawing(600);
  const std::string good = Drawing(3);
  const std::string tooLong = TooLongText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    dir.Write("BIG.pic", big);
    dir.Write("GOOD.pic", good);
    dir.Write("LONG.pic", tooLong);
    const int closed = c.closed;
    const int status = fixture::WaitForProgram(
        fixture::SpawnProgram(c.picdump ? fixture::ToolPath("PICDUMP_BIN") : fixture::DrawcmpPath(),
                              c.args, dir.Path(), -1, [closed] { close(closed); }),
        30);
    EXPECT_LT(status, 128) << "ended by a signal";
    EXPECT_EQ(dir.Read("BIG.pic"), big);
    EXPECT_EQ(dir.Read("GOOD.pic"), good);
    EXPECT_EQ(dir.Read("LONG.pic"), tooLong);
  }
}

}  // namespace
