// The DXF files of the built picdump and picdiff, end to end: each is read back by ezdxf
// (Debian's python3-ezdxf, run by pictures/dxf_check.py), whose audit must find nothing,
// and checked entity by entity against the tools' JSON of the same drawings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/pic_writer.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

// Debian's Python packages belong to the system's python3, not to one found on the PATH.
constexpr const char* kPython = "/usr/bin/python3";

bool HaveEzdxf() {
  static const bool have = [] {
    fixture::TempDir dir;
    return fixture::RunProgram(kPython, {"-c", "import ezdxf"}, dir.Path()).exitStatus == 0;
  }();
  return have;
}

#define REQUIRE_EZDXF()                                                                    \
  if (!HaveEzdxf()) {                                                                      \
    GTEST_SKIP() << "ezdxf is missing: /usr/bin/python3 cannot import it (Debian package " \
                    "python3-ezdxf)";                                                      \
  }

fixture::ProgramResult RunTool(const char* variable, const std::vector<std::string>& args,
                               const std::string& dir) {
  return fixture::RunProgram(fixture::ToolPath(variable), args, dir, "", 60,
                             fixture::ErrorStream::kApart);
}

// Runs TOOL with ARGS in DIR and writes its standard output to DIR/OUTPUT.
void Save(const fixture::TempDir& dir, const char* tool, const std::vector<std::string>& args,
          const std::string& output, int status = 0) {
  auto result = RunTool(tool, args, dir.Path());
  ASSERT_EQ(result.exitStatus, status) << result.errorOutput;
  ASSERT_EQ(result.errorOutput, "");
  dir.Write(output, result.output);
}

void Check(const fixture::TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> command = {DRAWCMP_DXF_CHECK};
  command.insert(command.end(), args.begin(), args.end());
  auto result =
      fixture::RunProgram(kPython, command, dir.Path(), "", 120, fixture::ErrorStream::kApart);
  EXPECT_EQ(result.exitStatus, 0) << result.errorOutput;
}

// picdump's DXF of NAME, checked against its JSON.
void CheckDrawing(const fixture::TempDir& dir, const std::string& name) {
  Save(dir, "PICDUMP_BIN", {"--dxf", name}, name + ".dxf");
  Save(dir, "PICDUMP_BIN", {"--json", name}, name + ".json");
  Check(dir, {"drawing", name + ".dxf", name + ".json"});
}

// picdiff's DXF of OLD against NEW with OPTIONS, checked against its JSON and the drawings'.
void CheckComparison(const fixture::TempDir& dir, const std::string& oldName,
                     const std::string& newName, std::vector<std::string> options, int status) {
  const std::string base = oldName + "-" + newName;
  options.push_back(oldName);
  options.push_back(newName);
  auto with = [&](const char* format) {
    std::vector<std::string> args = options;
    args.insert(args.begin(), std::string("--format=") + format);
    return args;
  };
  Save(dir, "PICDIFF_BIN", with("dxf"), base + ".dxf", status);
  Save(dir, "PICDIFF_BIN", with("json"), base + ".json", status);
  Save(dir, "PICDUMP_BIN", {"--json", oldName}, oldName + ".json");
  Save(dir, "PICDUMP_BIN", {"--json", newName}, newName + ".json");
  Check(dir, {"comparison", base + ".dxf", base + ".json", oldName + ".json", newName + ".json"});
}

// Every kind the pictures tell apart, at the corners of the coordinate range, moved by
// (DX, DY): lines of kinds 1, 2, 5, 9 and of a kind word with a high byte, markers of kinds
// 0, 3 and 255, texts of kinds 4 and 100, an empty text (a marker) and a continued text.
fixture::PicWriter Kinds(std::int16_t dx, std::int16_t dy, const char* title) {
  auto at = [](int value, int delta) { return static_cast<std::int16_t>(value + delta); };
  fixture::PicWriter pic;
  pic.Header(12, '3')
      .Element(at(100, dx), at(100, dy), 1, at(500, dx), at(100, dy))
      .Element(at(-32000, dx), at(-32000, dy), 2, at(32000, dx), at(32000, dy))
      .Element(at(10, dx), at(20, dy), 5, at(-10, dx), at(-20, dy))
      .Element(at(0, dx), at(0, dy), 9, at(700, dx), at(300, dy))
      .Element(at(30, dx), at(40, dy), 0x0105, at(50, dx), at(60, dy))
      .Element(at(7, dx), at(8, dy), 0, 56, 78)
      .Element(at(400, dx), at(300, dy), 3, 40)
      .Element(at(-5, dx), at(9, dy), 255, 1, 2, 3, 4, 5)
      .Text(at(120, dx), at(380, dy), 4, 12, "PLAN~")
      .Continuation(title)
      .Text(at(300, dx), at(250, dy), 100, fixture::Kind100Word(5, 2), "V1")
      .Text(at(60, dx), at(60, dy), 4, 0, "")
      .Element(at(900, dx), at(-900, dy), 4);
  return pic;
}

TEST(DxfExport, ADrawingIsItsElementsOnALayerPerKind) {
  REQUIRE_EZDXF();
  fixture::TempDir dir;
  Kinds(0, 0, "PUMP|HOUSE|").WriteTo(dir.File("kinds.pic"));
  fixture::PicWriter empty;
  empty.Header(0, '3');
  empty.WriteTo(dir.File("empty.pic"));
  for (const char* name : {"kinds", "empty"}) {
    SCOPED_TRACE(name);
    CheckDrawing(dir, name);
  }
}

// Texts built to end their line, start an entity, or hold an escape they did not have; one
// of 32767 bytes, the longest a drawing holds, cut into pieces of at most 250 bytes.
fixture::PicWriter Hostile() {
  fixture::PicWriter pic;
  pic.Header(6, '3')
      .Text(10, 10, 4, 0, "LINE~")
      .Continuation("\n  0\nLINE\n  8\n~")
      .Continuation("0\r\nEOF\n")
      .Text(20, 20, 4, 0, "^J^ ^~")
      .Continuation("\\U+0041\\M+1~")
      .Continuation(std::string("\0\x01\x1B\x7F\x80\x9F\xE9\xFF%%d", 11))
      .Text(30, 30, 100, 64, "end~")
      .Continuation(" \\")
      .Text(40, 40, 4, 0, "N~")
      .Continuations(32766, '\n')
      .Text(50, 50, 4, 0, "E~")
      .Continuations(32766, '\xE9')
      .Text(60, 60, 4, 0, "C~")
      .Continuations(32766, '^');
  return pic;
}

TEST(DxfExport, HostileTextsStayTexts) {
  REQUIRE_EZDXF();
  fixture::TempDir dir;
  Hostile().WriteTo(dir.File("hostile.pic"));
  CheckDrawing(dir, "hostile");
  // The fixture is what it means to be: six texts, the longest whole (the continued pieces
  // go in front of the tail text).
  auto dump = RunTool("PICDUMP_BIN", {"--json", "hostile"}, dir.Path());
  for (const char* text : {
           R"("text":"0\u000D\u000AEOF\u000A\u000A  0\u000ALINE\u000A  8\u000ALINE")",
           // 0xE9 and 0xFF in UTF-8, as the JSON writes them.
           R"("text":"\u0000\u0001\u001B\u007F\u0080\u009F)"
           "\xC3\xA9\xC3\xBF"
           R"(%%d\\U+0041\\M+1^J^ ^")",
           R"("text":" \\end")",
       }) {
    EXPECT_NE(dump.output.find(text), std::string::npos) << text;
  }
  std::string newlines;
  for (int i = 0; i < 32766; ++i) newlines += "\\u000A";
  EXPECT_NE(dump.output.find("\"" + newlines + "N\""), std::string::npos);
}

// A busy drawing: every drawn shape, many elements, texts continued over records.
fixture::PicWriter Busy(int elements, int changeEvery) {
  fixture::PicWriter pic;
  pic.Header(static_cast<std::int16_t>(elements), '3');
  for (int i = 0; i < elements; ++i) {
    const auto x = static_cast<std::int16_t>((i * 37) % 2000 - 1000);
    const auto y = static_cast<std::int16_t>((i * 91) % 1500 - 750 + (i % changeEvery == 0));
    switch (i % 6) {
      case 0:
        pic.Element(x, y, 1, static_cast<std::int16_t>(x + 40), y);
        break;
      case 1:
        pic.Element(x, y, 9, x, static_cast<std::int16_t>(y + 30));
        break;
      case 2:
        pic.Element(x, y, 3, 12);
        break;
      case 3:
        pic.Text(x, y, 4, 0, "T" + std::to_string(i % 1000) + "~").Continuation("ROOM|");
        break;
      case 4:
        pic.Text(x, y, 100, fixture::Kind100Word(i % 500, 2), "V" + std::to_string(i % 1000));
        break;
      default:
        pic.Element(x, y, static_cast<std::int16_t>(i % 256), 1, 2, 3, 4);
    }
  }
  return pic;
}

TEST(DxfExport, AComparisonIsOneFileWithALayerPerChange) {
  REQUIRE_EZDXF();
  fixture::TempDir dir;
  Kinds(0, 0, "PUMP|HOUSE|").WriteTo(dir.File("old.pic"));
  Kinds(30, -20, "PUMP|STATION|").WriteTo(dir.File("moved.pic"));
  Kinds(0, 0, "PUMP|HOUSE|").WriteTo(dir.File("same.pic"));
  Hostile().WriteTo(dir.File("hostile.pic"));
  Busy(3000, 1 << 30).WriteTo(dir.File("busy.pic"));
  Busy(3000, 7).WriteTo(dir.File("busy2.pic"));
  struct Case {
    const char* oldName;
    const char* newName;
    std::vector<std::string> options;
    int status;
  };
  const Case cases[] = {
      {"old", "moved", {"--align"}, 1},  // OLD drawn moved by (30, -20)
      {"old", "moved", {}, 1},           // no offset: removed and added
      {"old", "same", {}, 0},           {"old", "hostile", {"--match=rows"}, 1},
      {"busy", "busy2", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oldName) + " " + c.newName);
    CheckComparison(dir, c.oldName, c.newName, c.options, c.status);
  }
  CheckDrawing(dir, "busy");
}

TEST(DxfExport, IsRefusedWhereItCannotStand) {
  fixture::TempDir dir;
  Kinds(0, 0, "A").WriteTo(dir.File("a.pic"));
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {"PICDUMP_BIN",
       {"--dxf", "--json", "a"},
       "picdump: --dxf writes the drawing for CAD programs; it cannot be combined with --svg, "
       "--png, --json, --records or --entry\nTry 'picdump --help' for more information.\n"},
      {"PICDUMP_BIN",
       {"--dxf", "--svg", "a"},
       "picdump: --dxf writes the drawing for CAD programs; it cannot be combined with --svg, "
       "--png, --json, --records or --entry\nTry 'picdump --help' for more information.\n"},
      {"PICDIFF_BIN",
       {"--format=dxf", ".", "."},
       "picdiff: --format dxf pictures two files; for directories use --format html\n"},
  };
  for (const Case& c : cases) {
    auto result = RunTool(c.tool, c.args, dir.Path());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, c.err);
  }
}

}  // namespace
