// Tests of picdump's JSON output: every JSON output read back field for field.
#include "picdump/json_output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "picdump/test_output.h"
#include "toolkit/test_json.h"

namespace picdump {
namespace {

using namespace std::string_literals;
using toolkit_test::Json;
using toolkit_test::ParseJson;

using picdump_test::Rendered;

// Checks the JSON producers on structs filled in by hand, with no picture file or loader behind
// them. The drawing and entry producers go through Rendered, which hands back the whole output as
// a string. The records test instead calls the head, record and end functions itself on one
// string, as only the three in that order make a document that parses. The text is then parsed and
// compared key by key. Values are often negative, extreme or unprintable, so that a field that is
// clipped, cut short or left out shows up.
TEST(RenderDrawingJsonTest, ReadsBackFieldForField) {
  piclib::Drawing drawing;
  // The byte 0xE9 goes into the JSON as the code point U+00E9 and must read back as the one byte
  // 0xE9, not as its two-byte UTF-8 form.
  drawing.file = "d\xE9/Old.pic";
  drawing.header.elementCount = 2;
  drawing.header.yScaleCode = 1;
  drawing.header.headerWord2 = -7;
  drawing.header.headerWord3 = 300;
  drawing.header.sheetLetter = "C";
  // A zero version char must come out as a one-character string that holds NUL, not as an empty
  // string; hence the "\0"s in the check below.
  drawing.header.versionChar = 0;
  drawing.header.formatVersion = 0;
  // The third column is 0x0104, which is 260: "columns" must show it whole, while "kind" shows
  // only its low byte, 4. The s suffix keeps the text's length, so that the NUL does not end it,
  // and the quote has to be escaped to parse at all.
  drawing.rows.push_back({{10, -5, 0x0104, 0, 0, 0, 0, 0, 0}, "AB \0 \""s});
  // The two ends of the 16-bit range, which must survive unclipped, next to a text that is empty
  // but still present.
  drawing.rows.push_back({{-32768, 32767, 9, 1, 2, 3, 4, 5, 0}, ""});
  const std::string out = Rendered(RenderDrawingJson, drawing);
  ASSERT_TRUE(out.ends_with("}\n"));
  const Json doc = ParseJson(out);
  EXPECT_EQ(doc["tool"].Text(), "picdump");
  EXPECT_EQ(doc["mode"].Text(), "drawing");
  EXPECT_EQ(doc["file"].Text(), "d\xE9/Old.pic");
  const Json& header = doc["header"];
  EXPECT_EQ(header["elementCount"].Int(), 2);
  EXPECT_EQ(header["yScaleCode"].Int(), 1);
  EXPECT_EQ(header["headerWord2"].Int(), -7);
  EXPECT_EQ(header["headerWord3"].Int(), 300);
  EXPECT_EQ(header["sheetLetter"].Text(), "C");
  EXPECT_EQ(header["versionChar"].Text(), "\0"s);
  EXPECT_EQ(header["formatVersion"].Int(), 0);
  ASSERT_EQ(doc["rows"].Size(), 2u);
  EXPECT_EQ(doc["rows"][0]["row"].Int(), 1);
  EXPECT_EQ(doc["rows"][0]["columns"].Ints(),
            (std::vector<std::int64_t>{10, -5, 260, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(doc["rows"][0]["kind"].Int(), 4);
  EXPECT_EQ(doc["rows"][0]["text"].Text(), "AB \0 \""s);
  EXPECT_EQ(doc["rows"][1]["columns"].Ints(),
            (std::vector<std::int64_t>{-32768, 32767, 9, 1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(doc["rows"][1]["text"].Text(), "");
}

// With no row there is no item to place in the array, so the brackets and commas written around
// rows must still close into JSON that parses.
TEST(RenderDrawingJsonTest, AnEmptyDrawingHasAnEmptyRowArray) {
  EXPECT_EQ(ParseJson(Rendered(RenderDrawingJson, piclib::Drawing{}))["rows"].Size(), 0u);
}

TEST(RenderRecordsJsonTest, ReadsBackRolesAndBytes) {
  piclib::DrawingHeader fileHeader;
  fileHeader.elementCount = 1;
  // The test sets no sheetLetter and still expects "A" below. That is not this byte in upper case:
  // the end-to-end fixture has the byte 'c' and reads back "A" as well.
  fileHeader.sheetByte = 'a';
  fileHeader.versionChar = '1';
  fileHeader.formatVersion = 1;
  piclib::RecordWalk walk;
  // The role and the whole flag are left at their defaults, which read back as "header" and true.
  piclib::WalkedRecord header;
  header.number = 1;
  piclib::WalkedRecord element;
  element.number = 2;
  element.role = piclib::RecordRole::kElement;
  element.element = 1;
  element.kind = 100;
  // Sixteen bytes, one record. The low byte of a word comes first: 64 00 is the word 100 and FF 7E
  // the word 0x7EFF. The last eight bytes are also the "tail", with 0xFF and a NUL in them to show
  // that neither is changed or ends the string.
  const std::string bytes = "\x01\0\x64\0\0\0\0\0\xFF~\0     "s;
  for (std::size_t i = 0; i < 16; ++i)
    element.record.bytes[i] = static_cast<unsigned char>(bytes[i]);
  piclib::WalkedRecord piece;
  piece.number = 3;
  piece.role = piclib::RecordRole::kContinuation;
  piece.element = 1;
  piece.continuation = 1;
  piece.blank = true;
  piece.whole = false;
  walk.recordsPastEnd = 2;
  walk.recordsNotRead = 0;
  // The one end value sets two flags in the JSON: endsAtBlankContinuation must be true and
  // endsAtTextTooLong false.
  walk.end = piclib::WalkEnd::kBlankContinuation;
  std::string out;
  AppendRecordsHeadJson("T.pic", fileHeader, out);
  // The order of the calls is the order of the array, and the header record has to come first
  // because it opens the array.
  for (const piclib::WalkedRecord& record : {header, element, piece}) AppendRecordJson(record, out);
  AppendRecordsEndJson(walk, out);
  const Json doc = ParseJson(out);
  EXPECT_EQ(doc["mode"].Text(), "records");
  EXPECT_EQ(doc["header"]["sheetByte"].Text(), "a");
  EXPECT_EQ(doc["header"]["sheetLetter"].Text(), "A");
  EXPECT_EQ(doc["header"]["versionChar"].Text(), "1");
  EXPECT_EQ(doc["header"]["formatVersion"].Int(), 1);
  ASSERT_EQ(doc["records"].Size(), 3u);
  const Json& first = doc["records"][0];
  EXPECT_EQ(first["record"].Int(), 1);
  EXPECT_EQ(first["role"].Text(), "header");
  // For the header record the key is absent, not null, so a reader has to test for it before using
  // it.
  EXPECT_FALSE(first.Has("element"));
  EXPECT_TRUE(first["whole"].Bool());
  const Json& second = doc["records"][1];
  EXPECT_EQ(second["role"].Text(), "element");
  EXPECT_EQ(second["element"].Int(), 1);
  EXPECT_EQ(second["kind"].Int(), 100);
  EXPECT_EQ(second["words"].Ints(),
            (std::vector<std::int64_t>{1, 100, 0, 0, 0x7EFF, 0x2000, 0x2020, 0x2020}));
  EXPECT_EQ(second["tail"].Text(), "\xFF~\0     "s);
  EXPECT_EQ(second["full"].Text(), bytes);
  EXPECT_EQ(second["hex"].Text(), "01 00 64 00 00 00 00 00 FF 7E 00 20 20 20 20 20");
  const Json& third = doc["records"][2];
  EXPECT_EQ(third["role"].Text(), "continuation");
  EXPECT_EQ(third["element"].Int(), 1);
  EXPECT_EQ(third["continuation"].Int(), 1);
  EXPECT_TRUE(third["blank"].Bool());
  EXPECT_FALSE(third["whole"].Bool());
  EXPECT_EQ(doc["recordsPastEnd"].Int(), 2);
  EXPECT_EQ(doc["recordsNotRead"].Int(), 0);
  EXPECT_TRUE(doc["endsAtBlankContinuation"].Bool());
  EXPECT_FALSE(doc["endsAtTextTooLong"].Bool());
}

TEST(RenderEntriesJsonTest, ReadsBackEntriesRowsAndRoles) {
  EntryLayout layout;
  layout.loadMode = 2;
  layout.firstRowCount = 10;
  layout.blockNumber = 1;
  LoadedEntry loaded;
  loaded.entryNumber = 1;
  loaded.name = "LAMP";
  loaded.fileName = "LAMP.pic";
  loaded.rowCountBefore = 10;
  loaded.rowCountAfter = 16;
  loaded.entryRow = {3, 11, 1, 0, 0, 0, 0, 0};
  // In the order of the keys checked below: the result, repeat count 1, block size 2, row 15 and
  // last block number 1. The "blockNumber" shown beside them is the layout's, the block that was
  // searched for.
  loaded.chain = piclib::ChainSearch{piclib::ChainResult::kFound, 1, 2, 15, 1};
  LoadedEntry refused;
  refused.entryNumber = 2;
  refused.name = "BIG";
  refused.fileName = "BIG.pic";
  // No chain is set for this entry, and its "findChain" must then be null rather than a search
  // with zeros in it.
  refused.refused = true;
  layout.entries = {loaded, refused};

  piclib::LayoutRole header;
  header.row = 11;
  header.kind = piclib::RowRoleKind::kBlockHeader;
  // Size 0, repeat count 0, link 12, no end mark, block number 0. The zeros must be shown as
  // numbers; only a missing optional becomes null.
  header.header = {0, 0, 12, std::nullopt, 0};
  piclib::LayoutRole lastHeader = header;
  lastHeader.row = 13;
  lastHeader.block = 1;
  // The opposite case: no link, so "link" is null, and an end mark that is present, so
  // "endOfChain" is true. The mark's own value appears only among the row's columns.
  lastHeader.header = {2, 1, std::nullopt, 1234, 1};
  piclib::LayoutRole copy;
  copy.row = 12;
  copy.kind = piclib::RowRoleKind::kCopy;
  copy.copy = 3;
  copy.source = 9;
  piclib::LayoutRole spare;
  spare.row = 12;
  spare.kind = piclib::RowRoleKind::kSpare;
  spare.written = false;
  // Each role is paired with the number of its entry. Row 12 carries two roles, which must both
  // appear, in this order.
  layout.rows = {
      {11, {0, 12, 0, 0, 0, 0, 0, 0, 0}, "", {{1, header}}},
      {12, {0, 0, 4, 0, 0, 0, 0, 0, 0}, "x\0"s, {{1, copy}, {1, spare}}},
      {13, {2, 0, 1, 1234, 1, 0, 0, 0, 0}, "", {{1, lastHeader}}},
  };
  const Json doc = ParseJson(Rendered(RenderEntriesJson, layout));
  EXPECT_EQ(doc["mode"].Text(), "entry");
  EXPECT_EQ(doc["loadMode"].Int(), 2);
  EXPECT_EQ(doc["rowCount"].Int(), 10);
  ASSERT_EQ(doc["entries"].Size(), 2u);
  const Json& first = doc["entries"][0];
  EXPECT_EQ(first["entry"].Int(), 1);
  EXPECT_EQ(first["name"].Text(), "LAMP");
  EXPECT_EQ(first["file"].Text(), "LAMP.pic");
  EXPECT_EQ(first["rowCountBefore"].Int(), 10);
  EXPECT_EQ(first["rowCountAfter"].Int(), 16);
  EXPECT_FALSE(first["refused"].Bool());
  EXPECT_EQ(first["entryRow"].Ints(), (std::vector<std::int64_t>{3, 11, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(first["findChain"]["blockNumber"].Int(), 1);
  EXPECT_TRUE(first["findChain"]["found"].Bool());
  EXPECT_EQ(first["findChain"]["result"].Text(), "found");
  EXPECT_EQ(first["findChain"]["repeatCount"].Int(), 1);
  EXPECT_EQ(first["findChain"]["blockSize"].Int(), 2);
  EXPECT_EQ(first["findChain"]["row"].Int(), 15);
  EXPECT_EQ(first["findChain"]["lastBlockNumber"].Int(), 1);
  EXPECT_TRUE(doc["entries"][1]["refused"].Bool());
  EXPECT_TRUE(doc["entries"][1]["findChain"].IsNull());

  ASSERT_EQ(doc["rows"].Size(), 3u);
  const Json& headerRole = doc["rows"][0]["roles"][0];
  EXPECT_EQ(headerRole["role"].Text(), "blockHeader");
  EXPECT_EQ(headerRole["entry"].Int(), 1);
  EXPECT_EQ(headerRole["block"].Int(), 0);
  EXPECT_EQ(headerRole["size"].Int(), 0);
  EXPECT_EQ(headerRole["link"].Int(), 12);
  EXPECT_EQ(headerRole["repeatCount"].Int(), 0);
  EXPECT_FALSE(headerRole["endOfChain"].Bool());
  EXPECT_EQ(headerRole["blockNumber"].Int(), 0);
  const Json& shared = doc["rows"][1];
  EXPECT_EQ(shared["text"].Text(), "x\0"s);
  EXPECT_EQ(shared["kind"].Int(), 4);
  ASSERT_EQ(shared["roles"].Size(), 2u);
  EXPECT_EQ(shared["roles"][0]["role"].Text(), "copy");
  EXPECT_EQ(shared["roles"][0]["copy"].Int(), 3);
  EXPECT_EQ(shared["roles"][0]["source"].Int(), 9);
  // A copy without a slot keeps the key with null, unlike the absent "element" of a header record.
  EXPECT_TRUE(shared["roles"][0]["slot"].IsNull());
  EXPECT_TRUE(shared["roles"][0]["written"].Bool());
  EXPECT_EQ(shared["roles"][1]["role"].Text(), "spare");
  EXPECT_FALSE(shared["roles"][1]["written"].Bool());
  const Json& last = doc["rows"][2]["roles"][0];
  EXPECT_EQ(last["block"].Int(), 1);
  EXPECT_TRUE(last["link"].IsNull());
  EXPECT_TRUE(last["endOfChain"].Bool());
  EXPECT_EQ(last["blockNumber"].Int(), 1);
  EXPECT_EQ(last["size"].Int(), 2);
  EXPECT_EQ(last["repeatCount"].Int(), 1);
}

TEST(RenderEntriesJsonTest, ShowsWhatTheLoadWroteAndWhatTheSearchFound) {
  EntryLayout layout;
  LoadedEntry entry;
  entry.entryNumber = 1;
  entry.chain = piclib::ChainSearch{piclib::ChainResult::kLeftTable, 0, 0, -99, 1};
  layout.entries = {entry};
  // A later block laid its element over the header row: the table holds the element's words.
  piclib::LayoutRole header;
  header.row = 11;
  header.kind = piclib::RowRoleKind::kBlockHeader;
  // Size -3, repeat count -1, link 9. The row below holds 7 and -100 in its first two columns
  // instead, so the checks tell whether the role is shown from this struct or from the table.
  header.header = {-3, -1, 9, std::nullopt, 0};
  layout.rows = {{11, {7, -100, 5, 0, 7, 0, 0, 0, 0}, "", {{1, header}}}};
  const Json doc = ParseJson(Rendered(RenderEntriesJson, layout));
  const Json& chain = doc["entries"][0]["findChain"];
  EXPECT_FALSE(chain["found"].Bool());
  EXPECT_EQ(chain["result"].Text(), "leftTable");
  EXPECT_EQ(chain["row"].Int(), -99);
  const Json& role = doc["rows"][0]["roles"][0];
  EXPECT_EQ(role["size"].Int(), -3);
  EXPECT_EQ(role["link"].Int(), 9);
  EXPECT_EQ(role["repeatCount"].Int(), -1);
  EXPECT_FALSE(role["endOfChain"].Bool());
  EXPECT_EQ(role["blockNumber"].Int(), 0);
  // The kind, unlike the role, follows the table: 5 is the row's third column.
  EXPECT_EQ(doc["rows"][0]["kind"].Int(), 5);
}

}  // namespace
}  // namespace picdump
