// End-to-end tests of the built picdump: every mode on fixture files, in text and as JSON
// read back, the name rules, the errors that must leave the directory as it was, and the
// error trap's dialogue, which comes before the data.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "picdump/test_process.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "toolkit/test_json.h"

namespace picdump {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using fixture::PicWriter;
using fixture::TreeListing;
using picdump_test::Outcome;
using picdump_test::RunPicdump;
using picdump_test::RunPicdumpUnder;
using toolkit_test::Json;
using toolkit_test::ParseJson;

// A drawing of format version 1 (origin shift, kind-100 column 5 made column 3 less 1) with a
// trailing blank, a text of NUL bytes, a two-point kind and a continued kind-100 text.
std::string OldDrawing() {
  // The loader takes 346 from x and 80 from y, so the first text at 400, 200 lands at 54, 120 and
  // the two-point element ends at 254, 320. The text "AB|" loads as "AB ": the bar keeps a blank
  // that would otherwise be dropped as padding. "Q~" continued by "RS" loads as "RSQ", the
  // continuation in front.
  return PicWriter()
      .Header(4, '1', 1, 'c', 2, -3)
      .Text(400, 200, 4, 0, "AB|")
      .Text(346, 80, 4, 7, "\0\0\0\0\0\0\0\0"sv)
      .Element(500, 300, 9, 600, 400, 1, 2, 3)
      .Text(346, 80, 100, 100, "Q~")
      .Continuation("RS")
      .Bytes();
}

// The program runs with the temporary directory as its working directory, so the tests pass bare
// names and expect the same short names in output and messages.
class PicdumpTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each test starts with a directory of
  // its own and no files left by another.
  fixture::TempDir dir_;
};

// Compares the entire text dump, so a change in spacing, column width or header wording fails
// here. The trailing blank and the NULs must appear as escapes, since they could not be seen
// otherwise.
TEST_F(PicdumpTest, ShowsADrawingAsTheLoaderLoadsIt) {
  dir_.Write("Old.PIC", OldDrawing());
  // Four spellings of one file. The dump names it as the directory stores it, "Old.PIC", and keeps
  // only the directory part as typed, which is why "./old" gives "./Old.PIC".
  for (const std::string& name : {"old"s, "OLD.pic"s, "Old.PIC"s, "./old"s}) {
    Outcome run = RunPicdump({name}, dir_.Path());
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.err, "") << name;
    EXPECT_EQ(run.out,
              "file            " + std::string(name == "./old" ? "./" : "") +
                  "Old.PIC\n"
                  "element count   4\n"
                  "y-scale code    1\n"
                  "header word 2   2\n"
                  "header word 3   -3\n"
                  "sheet letter    \"A\"\n"
                  "version char    \"1\" (0x31)\n"
                  "format version  1\n"
                  "\n"
                  "   row     c0     c1     c2     c3     c4     c5     c6     c7     c8  text\n"
                  "     1     54    120      4      0      0      0      0      0      0  "
                  "\"AB\\x20\"\n"
                  "     2      0      0      4      7      0      0      0      0      0  "
                  "\"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\"\n"
                  "     3    154    220      9    254    320      1      2      3      0  \"\"\n"
                  "     4      0      0    100    100      0     99      0      0      0  "
                  "\"RSQ\"\n")
        << name;
  }
}

TEST_F(PicdumpTest, DrawingAsJson) {
  dir_.Write("old.pic", OldDrawing());
  Outcome run = RunPicdump({"--json", "OLD"}, dir_.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  const Json doc = ParseJson(run.out);
  EXPECT_EQ(doc["mode"].Text(), "drawing");
  EXPECT_EQ(doc["file"].Text(), "old.pic");
  EXPECT_EQ(doc["header"]["elementCount"].Int(), 4);
  EXPECT_EQ(doc["header"]["sheetLetter"].Text(), "A");
  EXPECT_EQ(doc["header"]["versionChar"].Text(), "1");
  const Json& rows = doc["rows"];
  // This has to be an ASSERT: the loop below runs over the rows found and indexes the four
  // expected ones, so a longer array would read past them.
  ASSERT_EQ(rows.Size(), 4u);
  // The same four rows as in the text dump. The last has 99 in its sixth column, which is its
  // fourth column, 100, less 1, as this format version asks.
  const struct {
    std::vector<std::int64_t> columns;
    std::int64_t kind;
    std::string text;
  } expected[] = {
      {{54, 120, 4, 0, 0, 0, 0, 0, 0}, 4, "AB "},
      {{0, 0, 4, 7, 0, 0, 0, 0, 0}, 4, std::string(8, '\0')},
      {{154, 220, 9, 254, 320, 1, 2, 3, 0}, 9, ""},
      {{0, 0, 100, 100, 0, 99, 0, 0, 0}, 100, "RSQ"},
  };
  for (std::size_t i = 0; i < rows.Size(); ++i) {
    EXPECT_EQ(rows[i]["row"].Int(), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(rows[i]["columns"].Ints(), expected[i].columns) << i;
    EXPECT_EQ(rows[i]["kind"].Int(), expected[i].kind) << i;
    EXPECT_EQ(rows[i]["text"].Text(), expected[i].text) << i;
  }
}

TEST_F(PicdumpTest, ShowsTheRecordsWithTheirRoles) {
  dir_.Write("old.pic", OldDrawing());
  Outcome text = RunPicdump({"--records", "old"}, dir_.Path());
  ASSERT_EQ(text.status, 0) << text.err;
  // Only chosen pieces are searched for, each with its line ends so that it matches whole lines.
  // In record 6 the bytes 52 53 make the word 0x5352, which is 21330, and two blanks make 0x2020,
  // which is 8224.
  for (std::string_view line : {
           "record 1: header\n"sv,
           "record 2: element 1, kind 4\n"sv,
           "record 5: element 4, kind 100\n"sv,
           "record 6: continuation 1 of element 4\n"
           "  words 21330 8224 8224 8224 8224 8224 8224 8224\n"
           "  tail  \"\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\"\n"
           "  full  \"RS\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\"\n"
           "  hex   52 53 20 20 20 20 20 20 20 20 20 20 20 20 20 20\n"sv,
       }) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "\nin\n" << text.out;
  }

  Outcome json = RunPicdump({"--records", "--json", "old"}, dir_.Path());
  ASSERT_EQ(json.status, 0) << json.err;
  const Json doc = ParseJson(json.out);
  EXPECT_EQ(doc["mode"].Text(), "records");
  EXPECT_EQ(doc["header"]["sheetByte"].Text(), "c");
  const Json& records = doc["records"];
  ASSERT_EQ(records.Size(), 6u);
  // The last number is the kind for an element and the continuation's number for a continuation.
  // The zeros of the header record are not compared with anything.
  const struct {
    std::string role;
    std::int64_t element;
    std::int64_t kindOrContinuation;
  } expected[] = {
      {"header", 0, 0},  {"element", 1, 4},   {"element", 2, 4},
      {"element", 3, 9}, {"element", 4, 100}, {"continuation", 4, 1},
  };
  // The file's own bytes serve as the expected value: record i, counted from 0, is the 16 bytes at
  // 16 * i, and its tail the last eight of them.
  const std::string bytes = OldDrawing();
  for (std::size_t i = 0; i < records.Size(); ++i) {
    const Json& record = records[i];
    EXPECT_EQ(record["record"].Int(), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(record["role"].Text(), expected[i].role) << i;
    EXPECT_EQ(record["full"].Text(), bytes.substr(16 * i, 16)) << i;
    EXPECT_EQ(record["tail"].Text(), bytes.substr(16 * i + 8, 8)) << i;
    EXPECT_TRUE(record["whole"].Bool());
    if (expected[i].role == "element") {
      EXPECT_EQ(record["element"].Int(), expected[i].element) << i;
      EXPECT_EQ(record["kind"].Int(), expected[i].kindOrContinuation) << i;
    } else if (expected[i].role == "continuation") {
      EXPECT_EQ(record["element"].Int(), expected[i].element) << i;
      EXPECT_EQ(record["continuation"].Int(), expected[i].kindOrContinuation) << i;
      EXPECT_FALSE(record["blank"].Bool());
    }
  }
  // Records are shown as they stand in the file: 400 and 200 without the origin shift, and the bar
  // still there as 0x7C in the word 0x207C. The drawing view of the same element has 54, 120 and a
  // blank.
  EXPECT_EQ(records[1]["words"].Ints(),
            (std::vector<std::int64_t>{400, 200, 4, 0, 0x4241, 0x207C, 0x2020, 0x2020}));
  EXPECT_EQ(doc["recordsPastEnd"].Int(), 0);
  EXPECT_EQ(doc["recordsNotRead"].Int(), 0);
}

// Two entries in mode 2: one of two chained blocks with a v/g run, and one with a block
// repeated twice (two substitution lines and the "g" that ends them: one line per copy).
void WriteEntries(const fixture::TempDir& dir) {
  // The "%cont" line parts the two blocks. Of the eight elements, those before it take rows 2 to 6
  // and those after it only row 11; the count 8 in the entry row is the file's, not a number of
  // rows.
  dir.Write("A.pic", PicWriter()
                         .Header(8)
                         .Element(1, 1, 1)
                         .Text(0, 0, 4, 0, "p?")
                         .Text(0, 0, 4, 0, "vA")
                         .Text(0, 0, 4, 0, "gB")
                         .Text(0, 0, 4, 0, "X")
                         .Text(0, 0, 4, 0, "%cont")
                         .Text(0, 0, 4, 0, "p?2")
                         .Text(0, 0, 4, 0, "Z")
                         .Bytes());
  // "p=2" gives the repeat count 2. The line "S1" becomes the text of the second copy's first row,
  // while "S2" and "g" end up in the two reserved rows.
  dir.Write("b.PIC", PicWriter()
                         .Header(6)
                         .Text(0, 0, 4, 0, "T")
                         .Text(0, 0, 4, 0, "p?")
                         .Text(0, 0, 4, 0, "p=2")
                         .Text(0, 0, 4, 0, "S1")
                         .Text(0, 0, 4, 0, "S2")
                         .Text(0, 0, 4, 0, "g")
                         .Bytes());
}

TEST_F(PicdumpTest, EntryLayoutAsJson) {
  WriteEntries(dir_);
  // Mixes both ways to give an option its value, and names both files in another case than the
  // directory has. "name" must then show what was typed, "a", and "file" what was found, "A.pic".
  Outcome run =
      RunPicdump({"--entry", "--mode", "2", "--find-block=1", "--json", "a", "B.pic"}, dir_.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Json doc = ParseJson(run.out);
  EXPECT_EQ(doc["mode"].Text(), "entry");
  EXPECT_EQ(doc["loadMode"].Int(), 2);
  EXPECT_EQ(doc["rowCount"].Int(), 0);
  ASSERT_EQ(doc["entries"].Size(), 2u);
  const Json& a = doc["entries"][0];
  EXPECT_EQ(a["name"].Text(), "a");
  EXPECT_EQ(a["file"].Text(), "A.pic");
  // In order: element count 8, first block header in row 1, one next-block marker, and a last 1
  // that says the entry has no kind-100 element.
  EXPECT_EQ(a["entryRow"].Ints(), (std::vector<std::int64_t>{8, 1, 1, 0, 0, 0, 0, 1}));
  // Block 0 takes a header row, 7 rows and a spare row, which is 9; block 1 takes 1 + 3 + 1, which
  // is 5. Together they make 14.
  EXPECT_EQ(a["rowCountAfter"].Int(), 14);
  EXPECT_TRUE(a["findChain"]["found"].Bool());
  // The search gives the row after the block's header: block 1's header is in row 10. Its size 3
  // is one element row and two reserved rows.
  EXPECT_EQ(a["findChain"]["row"].Int(), 11);
  EXPECT_EQ(a["findChain"]["blockSize"].Int(), 3);
  EXPECT_EQ(a["findChain"]["lastBlockNumber"].Int(), 1);
  const Json& b = doc["entries"][1];
  EXPECT_EQ(b["file"].Text(), "b.PIC");
  EXPECT_EQ(b["rowCountBefore"].Int(), 14);
  // The second entry's first header follows directly on the last row of the first: 14 + 1.
  EXPECT_EQ(b["entryRow"][1].Int(), 15);

  // Row 15 is b's block header: size = span (1 element, the block end, 2 reserved rows) x 2.
  std::vector<std::string> roles;
  // Flattens each row and its roles into one string, so that a single comparison covers the whole
  // layout, and a failure prints rows that can be read.
  for (std::size_t i = 0; i < doc["rows"].Size(); ++i) {
    const Json& row = doc["rows"][i];
    std::string line = std::to_string(row["row"].Int());
    for (std::size_t r = 0; r < row["roles"].Size(); ++r) {
      const Json& role = row["roles"][r];
      line += " e" + std::to_string(role["entry"].Int()) + "b" +
              std::to_string(role["block"].Int()) + " " + role["role"].Text();
      if (role["role"].Text() == "copy") {
        line +=
            " " + std::to_string(role["copy"].Int()) + "/" + std::to_string(role["source"].Int());
        // The slot is added only where there is one. Of the four copied rows below only row 20 has
        // it, as only that row takes its text from a substitution line.
        if (!role["slot"].IsNull()) line += " slot" + std::to_string(role["slot"].Int());
      }
      if (role["role"].Text() == "blockHeader") {
        line += " size" + std::to_string(role["size"].Int()) + " repeat" +
                std::to_string(role["repeatCount"].Int());
        line += role["link"].IsNull() ? " -" : " link" + std::to_string(role["link"].Int());
        line += role["endOfChain"].Bool() ? " end" : " -";
        line +=
            role["blockNumber"].IsNull() ? " -" : " #" + std::to_string(role["blockNumber"].Int());
      }
      // Says so when the load left a row untouched. Reserved rows can be either: those of the
      // first entry are unwritten, those of the second hold lines of text.
      if (!role["written"].Bool()) line += " unwritten";
    }
    roles.push_back(line);
  }
  // A block's link is its header row plus its size plus 1: for block 0 of the first entry 1 + 7 +
  // 1 = 9, with the next header in row 10. The second entry has its header in row 15, the first
  // copy in rows 16 to 19, the second in 20 to 23 and the spare row in 24.
  EXPECT_EQ(roles, (std::vector<std::string>{
                       "1 e1b0 blockHeader size7 repeat1 link9 - #0",
                       "2 e1b0 element",
                       "3 e1b0 element",
                       "4 e1b0 vgRow",
                       "5 e1b0 vgRow",
                       "6 e1b0 vgRow",
                       "7 e1b0 reserved unwritten",
                       "8 e1b0 reserved unwritten",
                       "9 e1b0 spare unwritten",
                       "10 e1b1 blockHeader size3 repeat1 - end #1",
                       "11 e1b1 element",
                       "12 e1b1 reserved unwritten",
                       "13 e1b1 reserved unwritten",
                       "14 e1b1 spare unwritten",
                       "15 e2b0 blockHeader size8 repeat2 - end #0",
                       "16 e2b0 element",
                       "17 e2b0 element",
                       "18 e2b0 reserved",
                       "19 e2b0 reserved",
                       "20 e2b0 copy 2/16 slot0",
                       "21 e2b0 copy 2/17",
                       "22 e2b0 copy 2/18",
                       "23 e2b0 copy 2/19",
                       "24 e2b0 spare unwritten",
                   }));
  const Json& rows = doc["rows"];
  // The array counts from 0 and rows from 1, so rows[3] is row 4.
  EXPECT_EQ(rows[3]["text"].Text(), "vA");
  // The reserved rows keep the padding of the eight-byte text field, while the "S1" that went
  // through a slot has lost it.
  EXPECT_EQ(rows[17]["text"].Text(), "S2      ");
  EXPECT_EQ(rows[18]["text"].Text(), "g       ");
  EXPECT_EQ(rows[19]["text"].Text(), "S1");
  EXPECT_EQ(rows[19]["kind"].Int(), 4);
}

// The same files as in the JSON test, with the option spellings swapped and block 0 searched for.
// No row count is given, so the table starts out empty, at 0.
TEST_F(PicdumpTest, EntryLayoutAsText) {
  WriteEntries(dir_);
  Outcome run = RunPicdump({"--entry", "--mode=2", "--find-block", "0", "a", "b"}, dir_.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Each expected piece is a complete line or a run of lines. The first header line gives the
  // block's size and link twice, as the columns 7 and 9 and again in the role, which agree here
  // because nothing was laid over the row.
  for (std::string_view line : {
           "load mode       2\nrow count       0\n\nentry 1: A.pic\n  row count 0 -> 14\n"sv,
           "  entry row 8 1 1 0 0 0 0 1 (element count 8, first block header 1, next-block "
           "markers 1, no-kind-100 flag 1)\n"
           "  FindChain block 0: found, repeat count 1, block size 7, row 2, last block number "
           "1\n"sv,
           "     1      7      9      1      0      0      0      0      0      0  \"\"  entry 1 "
           "block 0 header: size 7, link 9, repeat count 1, no end mark, block number 0\n"sv,
           "    18      0      0      4      0      0      0      0      0      0  "
           "\"S2\\x20\\x20\\x20\\x20\\x20\\x20\"  entry 2 block 0 reserved row\n"sv,
           "    20      0      0      4      0      0      0      0      0      0  \"S1\"  entry 2 "
           "block 0 copy 2 of row 16, text of slot 0\n"sv,
           "    24      0      0      0      0      0      0      0      0      0  \"\"  entry 2 "
           "block 0 spare row (not written)\n"sv,
       }) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
  }
}

// Block 0 has the repeat count -1, so that its size is -3 and block 1 begins two rows
// before it: block 1's first element is laid over block 0's header row, and a chain search
// that starts there follows the element's y (-100) out of the table.
void WriteBackwardEntries(const fixture::TempDir& dir) {
  // One element row and two reserved rows make a span of 3, and 3 x -1 is the size -3. Loaded at
  // row count 15, the header goes to row 16 and the end is 16 - 3 + 1 = 14, so this entry lowers
  // the row count.
  dir.Write("neg.pic",
            PicWriter().Header(2).Text(0, 0, 4, 0, "p?").Text(0, 0, 4, 0, "p=-1").Bytes());
  // Loaded at row count 10, block 0's header is in row 11 and its link is 11 - 3 + 1 = 9. Block
  // 1's header then goes to row 10 and its first element, with y -100, to row 11. The search reads
  // -100 as the link and looks for a header one row on, at -99.
  dir.Write("over.pic", PicWriter()
                            .Header(5)
                            .Text(0, 0, 4, 0, "p?")
                            .Text(0, 0, 4, 0, "p=-1")
                            .Text(0, 0, 4, 0, "%cont")
                            .Element(7, -100, 5, 0, 7)
                            .Text(0, 0, 4, 0, "p?b")
                            .Bytes());
}

TEST_F(PicdumpTest, TheEntryViewShowsWhatTheLoadAndTheSearchDid) {
  WriteBackwardEntries(dir_);
  Outcome run =
      RunPicdump({"--entry", "--row-count", "10", "--find-block", "0", "over", "neg"}, dir_.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (std::string_view line : {
           // The search leaves the table: reported for the entry, and the dump goes on.
           "entry 1: over.pic\n  row count 10 -> 15\n"sv,
           "  FindChain block 0: not found, the search leaves the table at row -99, last block "
           "number 1\n"sv,
           // Found, as the search says, although the repeat count is below 1.
           "entry 2: neg.pic\n  row count 15 -> 14\n"sv,
           "  FindChain block 0: found, repeat count -1, block size -3, row 17, last block "
           "number 0\n"sv,
           // The header row holds block 1's element; its role shows what block 0 wrote there.
           "    11      7   -100      5      0      7      0      0      0      0  \"\"  entry 1 "
           "block 0 header: size -3, link 9, repeat count -1, no end mark, block number 0; "
           "entry 1 block 1 element row\n"sv,
       }) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
  }

  // The same run as JSON. A search that leaves the table is a result to report, not a failure, so
  // the exit status stays 0 in both forms.
  Outcome json = RunPicdump(
      {"--entry", "--row-count=10", "--find-block=0", "--json", "over", "neg"}, dir_.Path());
  ASSERT_EQ(json.status, 0) << json.err;
  const Json doc = ParseJson(json.out);
  const Json& left = doc["entries"][0]["findChain"];
  EXPECT_FALSE(left["found"].Bool());
  EXPECT_EQ(left["result"].Text(), "leftTable");
  EXPECT_EQ(left["row"].Int(), -99);
  const Json& found = doc["entries"][1]["findChain"];
  EXPECT_TRUE(found["found"].Bool());
  EXPECT_EQ(found["repeatCount"].Int(), -1);
  // The row is looked up by its number, because with a starting row count of 10 the position in
  // the array does not follow from it.
  std::size_t i = 0;
  while (i < doc["rows"].Size() && doc["rows"][i]["row"].Int() != 11) ++i;
  // Stops the test when row 11 is not there, before the next line would index past the end.
  ASSERT_LT(i, doc["rows"].Size());
  // The first role is the one written first, block 0's header. The element laid over it comes
  // second and is not looked at here.
  const Json& header = doc["rows"][i]["roles"][0];
  EXPECT_EQ(header["role"].Text(), "blockHeader");
  EXPECT_EQ(header["repeatCount"].Int(), -1);
  EXPECT_EQ(header["link"].Int(), 9);
}

// Starting at 2499 leaves too little room in the table for this entry. The load is refused, the
// row count stays as it was, and the entry is still listed, with no rows. A refusal is part of the
// dump, so the status is 0.
TEST_F(PicdumpTest, ARefusedEntryKeepsTheJsonWhole) {
  dir_.Write("big.pic", PicWriter().Header(2).Element(1, 1, 1).Element(2, 2, 2).Bytes());
  Outcome run = RunPicdump({"--entry", "--row-count", "2499", "--json", "big"}, dir_.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The library's console line goes to standard error, so that the output stays one JSON value.
  EXPECT_EQ(run.err, "Library Array Full\n");
  const Json doc = ParseJson(run.out);
  EXPECT_TRUE(doc["entries"][0]["refused"].Bool());
  EXPECT_EQ(doc["entries"][0]["rowCountAfter"].Int(), 2499);
  EXPECT_EQ(doc["rows"].Size(), 0u);

  // In the text view the same message goes to standard output instead, ahead of the dump, and the
  // entry's own line repeats the reason.
  Outcome text = RunPicdump({"--entry", "--row-count", "2499", "big"}, dir_.Path());
  EXPECT_EQ(text.status, 0);
  EXPECT_TRUE(text.out.starts_with("Library Array Full\nload mode       0\n")) << text.out;
  EXPECT_NE(text.out.find("  row count 2499 -> 2499 (refused: Library Array Full)\n"),
            std::string::npos)
      << text.out;
}

// Backslash and slash both part directories, case is ignored in the directory as in the file name,
// and ".pic" is added when it is missing. Each spelling must lead to the one stored path, written
// with a slash.
TEST_F(PicdumpTest, FindsFilesByTheDosNameRules) {
  std::filesystem::create_directory(dir_.File("Sub"));
  dir_.Write("Sub/Part7.PIC", PicWriter().Header(1).Element(3, 4, 5).Bytes());
  for (const std::string& name : {"sub\\part7"s, "SUB/PART7.PIC"s, "Sub\\Part7.pic"s}) {
    // The three ways a file is opened, each of which has to apply the name rules. The empty list
    // stands for the plain drawing view.
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, {"--records"}, {"--entry"}}) {
      std::vector<std::string> args = mode;
      args.push_back("--json");
      args.push_back(name);
      Outcome run = RunPicdump(args, dir_.Path());
      ASSERT_EQ(run.status, 0) << name << " " << run.err;
      const Json doc = ParseJson(run.out);
      // The entry view can hold several files, so its name is inside the entry and not at the top.
      // The test for an empty mode comes first, as mode[0] must not be read then.
      const Json& file =
          mode.empty() || mode[0] == "--records" ? doc["file"] : doc["entries"][0]["file"];
      EXPECT_EQ(file.Text(), "Sub/Part7.PIC") << name;
    }
  }
}

TEST_F(PicdumpTest, AMissingFileIsAnErrorThatCreatesNothing) {
  dir_.Write("Here.pic", PicWriter().Header(0).Bytes());
  std::filesystem::create_directory(dir_.File("sub"));
  // Taken after the fixture files are made and compared after each run, so that a file created by
  // a failed open would be noticed.
  const std::set<std::string> before = TreeListing(dir_.Path());
  // Messages show the name as typed, with ".pic" added, as in "NOPE.pic". "here.doc" gets it too
  // and is then a bad name, and "sub" is looked for as "sub.pic" although a directory of that name
  // exists. In the run with three names the second fails, and nothing may have been printed for
  // the first.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"NOPE"}, "picdump: NOPE.pic: File not found\n"},
      {{"nope.pic"}, "picdump: nope.pic: File not found\n"},
      {{"--json", "here.doc"}, "picdump: here.doc.pic: Bad file name\n"},
      {{"--records", "sub\\nope"}, "picdump: sub\\nope.pic: File not found\n"},
      {{"--entry", "here", "nope", "HERE"}, "picdump: nope.pic: File not found\n"},
      {{"nodir/x"}, "picdump: nodir/x.pic: Path not found\n"},
      {{"a,b"}, "picdump: a,b.pic: Bad file name\n"},
      {{".pic"}, "picdump: .pic: Bad file name\n"},
      {{"sub"}, "picdump: sub.pic: File not found\n"},
  };
  for (const auto& c : cases) {
    Outcome run = RunPicdump(c.args, dir_.Path());
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_EQ(TreeListing(dir_.Path()), before) << c.err;
  }
}

TEST_F(PicdumpTest, BadUsageIsStatusTwo) {
  // The file exists, so a run that gets past the options would succeed: status 2 can only come
  // from the arguments.
  dir_.Write("x.pic", PicWriter().Header(0).Bytes());
  // One case for each kind of mistake: too few or too many operands, options that exclude each
  // other, an option outside its mode, a value out of range, a missing value and an unknown
  // option.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "missing operand"},
      {{"x", "x"}, "extra operand 'x' (only --entry takes several FILEs)"},
      {{"--records", "--entry", "x"}, "--records and --entry cannot be combined"},
      {{"--mode", "1", "x"}, "option '--mode' needs --entry"},
      {{"--entry", "--row-count", "-5", "x"},
       "invalid argument '-5' for '--row-count' (a whole number from 0 to 32767)"},
      {{"--entry", "x", "--find-block"}, "option '--find-block' requires an argument"},
      {{"--hlep", "x"}, "unrecognized option '--hlep'"},
  };
  const std::set<std::string> before = TreeListing(dir_.Path());
  for (const auto& c : cases) {
    Outcome run = RunPicdump(c.args, dir_.Path());
    EXPECT_EQ(run.status, 2) << c.message;
    // Each usage error has the same frame, the program's name before the message and the hint
    // after it, all on standard error.
    EXPECT_EQ(run.err, "picdump: " + c.message + "\nTry 'picdump --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(TreeListing(dir_.Path()), before);
}

// The name "-" stands for standard input. The same bytes must give the same dump whether they come
// by name or through the pipe, apart from the line that names the file.
TEST_F(PicdumpTest, ReadsStandardInputAndDevNull) {
  const std::string drawing =
      PicWriter().Header(1).Text(3, 4, 4, 0, "AB~").Continuation("C").Bytes();
  dir_.Write("x.pic", drawing);
  const std::string fromFile = RunPicdump({"x"}, dir_.Path()).out;
  // An ASSERT, because the next line cuts off the first line and takes the rest as the expected
  // body; it has to be sure that this line is the file line.
  ASSERT_TRUE(fromFile.starts_with("file            x.pic\n")) << fromFile;
  const std::string body = fromFile.substr(fromFile.find('\n') + 1);
  Outcome run = RunPicdump({"-"}, dir_.Path(), drawing);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "file            -\n" + body);
  // The text for git's textconv: the same without the file line.
  EXPECT_EQ(RunPicdump({"--textconv", "x"}, dir_.Path()).out, body);
  EXPECT_EQ(RunPicdump({"--textconv", "-"}, dir_.Path(), drawing).out, body);
  EXPECT_TRUE(RunPicdump({"--svg", "-"}, dir_.Path(), drawing).out.starts_with("<?xml"));

  // A device opened by name, without ".pic" added to it. It gives no bytes at all, which counts as
  // a drawing with no elements and not as an error.
  run = RunPicdump({"/dev/null"}, dir_.Path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("file            /dev/null\nelement count   0\n")) << run.out;
  // Empty standard input is an empty drawing too.
  const Json empty = ParseJson(RunPicdump({"--json", "-"}, dir_.Path()).out);
  EXPECT_EQ(empty["file"].Text(), "-");
  EXPECT_EQ(empty["rows"].Size(), 0u);

  // Only the drawing views read standard input; the other two modes must refuse it as bad usage,
  // even though a valid drawing is waiting there.
  for (const std::string mode : {"--records", "--entry"}) {
    run = RunPicdump({mode, "-"}, dir_.Path(), drawing);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "picdump: standard input ('-') is read as a drawing: not with --records or "
              "--entry\nTry 'picdump --help' for more information.\n");
  }
  run = RunPicdump({"--textconv", "--json", "x"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
}

TEST_F(PicdumpTest, TheHeaderBlockSaysWhatAShortFileLacks) {
  // The header promises 4 elements, but only one whole record follows it; the two stray bytes make
  // no record. So 3 are missing, while the JSON's "fileRecords" is 2, since it counts the header
  // record too.
  dir_.Write("cut.pic", PicWriter().Header(4).Element(1, 2, 1).Raw("\x05\x00").Bytes());
  // Five bytes do not even fill the header record. The element count is read from "Ju", the bytes
  // 4A 75, which make 0x754A or 30026. The header record itself is missing as well, hence 30027.
  dir_.Write("text.pic", "Jumps");
  Outcome run = RunPicdump({"cut"}, dir_.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("format version  2\nrecords missing 3 (the header gives 4 elements, the "
                         "file holds 1 record)\n\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(RunPicdump({"text"}, dir_.Path())
                .out.find("records missing 30027 (the header gives 30026 elements, the file "
                          "holds 0 records)\n"),
            std::string::npos);
  const Json doc = ParseJson(RunPicdump({"--json", "cut"}, dir_.Path()).out);
  EXPECT_EQ(doc["recordsNotInFile"].Int(), 3);
  EXPECT_EQ(doc["fileRecords"].Int(), 2);
  // A whole file's view has no such line.
  dir_.Write("whole.pic", PicWriter().Header(1).Element(1, 2, 1).Bytes());
  EXPECT_EQ(RunPicdump({"whole"}, dir_.Path()).out.find("records missing"), std::string::npos);
}

TEST_F(PicdumpTest, HelpAndVersion) {
  Outcome help = RunPicdump({"--help"}, dir_.Path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: picdump [--json | --textconv] FILE\n")) << help.out;
  EXPECT_NE(help.out.find("--find-block N"), std::string::npos);
  // Help takes precedence over the operands: neither the missing files nor their number, which
  // would be too many without --entry, may matter.
  EXPECT_EQ(RunPicdump({"-h", "missing", "files"}, dir_.Path()).out, help.out);

  Outcome version = RunPicdump({"--version"}, dir_.Path());
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("picdump ")) << version.out;
  EXPECT_TRUE(version.out.ends_with("\n"));
  // The first line end is also the last character, so the version is exactly one line.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);
}

// A drawing of ELEMENTS texts, each continued over PIECES continuation records: a dump of
// some 330 bytes of text per record.
std::string LongTexts(int elements, int pieces) {
  // The result has 1 + elements x (1 + pieces) records: LongTexts(1, 2200) gives 2202.
  PicWriter writer;
  // The header holds the element count in 16 bits, so elements must not exceed 32767.
  writer.Header(static_cast<std::int16_t>(elements));
  for (int e = 0; e < elements; ++e) {
    writer.Text(1, 2, 4, 0, "X~");
    // Counts from 1 to leave the last piece to the line below. Each of these adds 15 characters of
    // text; the "~" in the sixteenth place only says that another record follows.
    for (int p = 1; p < pieces; ++p) writer.Continuation("ABCDEFGHIJKLMNO~");
    // Without a "~" the text ends here, and the next record is a new element.
    writer.Continuation("END");
  }
  return writer.Bytes();
}

// Errors in the middle of a file name the record where the load stopped, counted from 1 with the
// header record as 1. Errors in opening it name the file alone.
TEST_F(PicdumpTest, AFileThatCannotBeReadIsAnErrorThatAsksNothing) {
  // A directory named D.pic is found but cannot be read as a picture file; the others break
  // off where the loader stops.
  std::filesystem::create_directory(dir_.File("D.pic"));
  // The text in record 2 ends in "~" and so asks for a continuation, but record 3 is blank: the
  // load stops there and never reaches the element after it.
  dir_.Write(
      "blank.pic",
      PicWriter().Header(2).Text(0, 0, 4, 0, "AB~").Continuation("").Element(1, 1, 1).Bytes());
  // The text grows by 15 bytes a record from the single "X" and passes 32767 at the 2185th
  // continuation, 1 + 2185 x 15 = 32776. With the header and the element before it, that is record
  // 2187.
  dir_.Write("long.pic", LongTexts(1, 2200));
  dir_.Write("good.pic", PicWriter().Header(1).Element(3, 4, 5).Bytes());
  // The marker scan after the block meets a continued text and then the blank record.
  dir_.Write("scan.pic", PicWriter()
                             .Header(3)
                             .Text(0, 0, 4, 0, "p?")
                             .Text(0, 0, 4, 0, "X")
                             .Text(0, 0, 4, 0, "AB~")
                             .Continuation("")
                             .Bytes());
  // Found as a name, gone when it is opened: the open creates nothing.
  std::filesystem::create_symlink("gone.pic", dir_.File("Link.pic"));
  // Taken once the dangling link exists. Opening the link in a way that may create files would
  // make "gone.pic", and the comparison at the end would show it.
  const std::set<std::string> before = TreeListing(dir_.Path());
  // The cases cover the drawing, records and entry views. In each the output must stay empty: no
  // part of a drawing or of an earlier entry may be printed before the error is known.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"D"}, "picdump: D.pic: Path/File access error\n"},
      {{"link"}, "picdump: Link.pic: File not found\n"},
      {{"--records", "--json", "d"}, "picdump: D.pic: Path/File access error\n"},
      {{"--entry", "good", "D"}, "picdump: D.pic: Path/File access error\n"},
      {{"blank"}, "picdump: blank.pic: record 3: Illegal function call\n"},
      {{"--entry", "--mode", "1", "scan"}, "picdump: scan.pic: record 5: Illegal function call\n"},
      {{"--json", "long"}, "picdump: long.pic: record 2187: Out of string space\n"},
  };
  for (const auto& c : cases) {
    // The operator's answers of old would be on standard input: nothing reads them now.
    Outcome run = RunPicdump(c.args, dir_.Path(), "C\ngood\n");
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "") << c.err;
  }
  EXPECT_EQ(TreeListing(dir_.Path()), before);
}

// The same file that is an error in the drawing view is a successful dump here: the records view
// shows how far the loader gets and why it stops.
TEST_F(PicdumpTest, TheRecordsStopWhereTheLoaderStopsAtATextTooLong) {
  // One text of 1 + 2200 x 15 bytes: the 2185th continuation record takes it past 32767.
  dir_.Write("long.pic", LongTexts(1, 2200));
  Outcome text = RunPicdump({"--records", "long"}, dir_.Path());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(
      text.out.ends_with("\nrecord 2187: continuation 2185 of element 1\n"
                         "  words 16961 17475 17989 18503 19017 19531 20045 32335\n"
                         "  tail  \"IJKLMNO~\"\n"
                         "  full  \"ABCDEFGHIJKLMNO~\"\n"
                         "  hex   41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 7E\n"
                         "\nthe text passes 32767 bytes at record 2187: the loader stops "
                         "here with error 14\n"
                         "\nthe file holds 15 more record(s) that the loader does not read\n"))
      << text.out.substr(text.out.size() - 600);
  Outcome json = RunPicdump({"--records", "--json", "long"}, dir_.Path());
  ASSERT_EQ(json.status, 0) << json.err;
  const Json doc = ParseJson(json.out);
  // The record that makes the text too long is still shown, so the array ends with record 2187. Of
  // the file's 2202 records that leaves 15 not read.
  EXPECT_EQ(doc["records"].Size(), 2187u);
  EXPECT_TRUE(doc["endsAtTextTooLong"].Bool());
  EXPECT_EQ(doc["recordsNotRead"].Int(), 15);
  EXPECT_FALSE(doc["endsAtBlankContinuation"].Bool());
}

// Linux's /dev/full takes no data and fails each write as a full disk does. Even a short dump, or
// the help text, must notice that and end with status 1.
TEST_F(PicdumpTest, OutputThatCannotBeWrittenIsAnError) {
  dir_.Write("x.pic", OldDrawing());
  WriteEntries(dir_);
  const std::vector<std::string> runs[] = {
      {"x"}, {"--json", "x"}, {"--records", "x"}, {"--entry", "a", "b"}, {"--help"},
  };
  for (const std::vector<std::string>& args : runs) {
    // The shell only sets up the redirection: exec puts the program in its place, so the status
    // and the messages are the program's own.
    Outcome run = RunPicdumpUnder("exec \"$0\" \"$@\" >/dev/full", args, dir_.Path());
    EXPECT_EQ(run.status, 1) << args.front();
    EXPECT_EQ(run.err, "picdump: write error: No space left on device\n") << args.front();
  }
}

// The reader at the other end of the pipe, "true", quits without reading. The dump must stop at
// the failed write with status 1 and say nothing, instead of being killed by SIGPIPE, which a
// shell would report as 141.
TEST_F(PicdumpTest, AClosedPipeEndsTheRunWithoutAMessage) {
  // Far more than a pipe holds, so that the dump meets the closed pipe whatever the timing.
  dir_.Write("long.pic", LongTexts(20, 1000));
  for (const std::string& mode : {"--records"s, "--json"s}) {
    Outcome run =
        RunPicdumpUnder("(\"$0\" \"$@\"; echo $? >status) | true", {mode, "long"}, dir_.Path());
    // This is the status of "true", the last command of the pipeline. The program's own status was
    // saved by the subshell and is checked through the file below.
    EXPECT_EQ(run.status, 0) << mode;
    EXPECT_EQ(run.err, "") << mode;
    EXPECT_EQ(dir_.Read("status"), "1\n") << mode;
  }
}

TEST_F(PicdumpTest, WritesTheDumpAsItIsProduced) {
  if (picdump_test::UnderAddressSpaceHungrySanitizer())
    GTEST_SKIP() << "an address-space limit says nothing under this sanitizer";
  // A million records give some 330 MB of text and of JSON; the run must not hold them.
  dir_.Write("long.pic", LongTexts(500, 2000));
  for (const std::string& mode : {"--records"s, "--json"s}) {
    // The limit is in KiB, so 64 MiB for a far larger output. The command always passes --records;
    // the round with "--records" merely gives it twice, and the one with "--json" asks for the
    // records as JSON.
    Outcome run = RunPicdumpUnder("ulimit -v 65536 && exec \"$0\" --records \"$@\" >/dev/null",
                                  {mode, "long"}, dir_.Path());
    EXPECT_EQ(run.status, 0) << mode;
    EXPECT_EQ(run.err, "") << mode;
  }
  // The drawing view holds the drawing's 15 MB of texts: under a smaller limit memory runs
  // out, and the message is picdump's.
  Outcome out =
      RunPicdumpUnder("ulimit -v 8192 && exec \"$0\" \"$@\" >/dev/null", {"long"}, dir_.Path());
  // Running out of memory has to end as an ordinary error with a message and status 1, not as an
  // abort.
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "picdump: out of memory\n");
}

// A file name is printed back in messages and could carry escape sequences. A name with control
// characters is put in quotes with those bytes as \x escapes; one without them, even with a
// trailing blank, is printed as it is.
TEST_F(PicdumpTest, NamesInMessagesCannotActOnTheTerminal) {
  // The byte 0x9B is covered as well as ESC, as some terminals take it alone for ESC and "[". Its
  // literal is split because the digit 2 after it would otherwise be read as part of the hex
  // escape.
  const struct {
    std::vector<std::string> args;
    std::string err;
    int status;
  } cases[] = {
      {{"\x1B]0;owned\x07"}, "picdump: \"\\x1B]0;owned\\x07.pic\": Bad file name\n", 1},
      {{"--entry", "ok",
        "\x9B"
        "2J"},
       "picdump: \"\\x9B2J.pic\": File not found\n",
       1},
      {{"gone "}, "picdump: gone .pic: File not found\n", 1},
      {{"gone\x1B"}, "picdump: \"gone\\x1B.pic\": Bad file name\n", 1},
      {{"--\x1B[1m", "x"},
       "picdump: unrecognized option \"--\\x1B[1m\"\nTry 'picdump --help' for more information.\n",
       2},
  };
  // The entry case needs a first file that loads, so that the error comes from the second name.
  dir_.Write("ok.pic", PicWriter().Header(0).Bytes());
  for (const auto& c : cases) {
    Outcome run = RunPicdump(c.args, dir_.Path());
    EXPECT_EQ(run.status, c.status) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(PicdumpTest, JsonWritesNoRawC1Control) {
  dir_.Write("c1.pic", PicWriter()
                           .Header(1)
                           .Text(0, 0, 4, 0,
                                 "\x9B"
                                 "31m\x85\xA0")
                           .Bytes());
  for (const std::string& mode : {"--json"s, "--records"s}) {
    // Both rounds ask for JSON. The second puts --records in front, as the drawing and the records
    // are written by different functions and each has to escape the text.
    std::vector<std::string> args{"--json", "c1"};
    if (mode == "--records") args.insert(args.begin(), mode);
    Outcome run = RunPicdump(args, dir_.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The raw string literal keeps the backslashes, so this searches for the escape sequences as
    // they are spelled in the output and not for the characters they stand for.
    EXPECT_NE(run.out.find(R"(\u009B31m\u0085)"
                           "\xC2\xA0"),
              std::string::npos)
        << run.out;
    // C2 9B and C2 85 are the UTF-8 forms of the two control characters. Neither may occur
    // anywhere, including in fields other than the one matched above.
    EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\xC2\x85"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace picdump
