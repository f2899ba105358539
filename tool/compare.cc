// The comparison run: takes two drawing names from the command tail, loads both drawings,
// compares them row by row and appends the rows that differ to ERROR.DOC. At most 11
// differing rows are reported; the "Found" line closes a report of 0 to 10 of them. The
// report file is not covered by the error trap: a failure there ends the program with the
// default error report.
#include "tool/compare.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "errtrap/text.h"
#include "piclib/drawing_loader.h"
#include "platform/ascii.h"
#include "platform/command_tail.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "tool/next_token.h"

namespace tool {
namespace {

constexpr std::int16_t kLastTableRow = 500;
constexpr std::int16_t kMostReportedRows = 10;  // the run ends at the one after these
constexpr char kLineEnd[] = "\r\n";

// The command tail up to a carriage return or a zero byte, leading blanks removed, a to z
// made upper case.
void CommandText(std::string& text) {
  const std::string& tail = platform::CommandTail();
  std::size_t end = tail.find_first_of(std::string_view("\r\0", 2));
  if (end == std::string::npos) end = tail.size();
  std::size_t begin = 0;
  while (begin < end && tail[begin] == ' ') ++begin;
  text.assign(tail, begin, end - begin);
  platform::MakeAsciiUpper(text);
}

// The two drawings' tables, made new by each run. They are never destroyed: freeing every row
// and text on the way out of the program would cost more than the whole comparison.
struct RunTables {
  piclib::IntegerMatrix firstTable;
  piclib::TextColumn firstTexts;
  piclib::IntegerMatrix secondTable;
  piclib::TextColumn secondTexts;
};

RunTables& Tables() {
  static RunTables* const tables = new RunTables;
  return *tables;
}

void AppendLine(std::string& line) {
  line += kLineEnd;
  platform::AppendReport(line);
}

}  // namespace

void RowsDiffer(const piclib::IntegerMatrix& first, const piclib::TextColumn& firstTexts,
                const piclib::IntegerMatrix& second, const piclib::TextColumn& secondTexts,
                const std::int16_t& row, bool& differ) {
  // Columns 0 to 7 are sixteen bytes, compared as one block.
  const piclib::ElementRow& a = first[row];
  const piclib::ElementRow& b = second[row];
  constexpr std::size_t kComparedBytes = 8 * sizeof(a[0]);
  differ =
      std::memcmp(a.data(), b.data(), kComparedBytes) != 0 || firstTexts[row] != secondTexts[row];
}

void WriteRowReport(const piclib::TextColumn& texts, const piclib::IntegerMatrix& table,
                    const std::int16_t& row) {
  piclib::CheckRows(std::min(texts.size(), table.size()), row, row);
  std::string line;
  line.reserve(8 * 7 + texts[row].size() + 2);
  errtrap::AppendNumberItems(line, std::span(table[row]).first(8));
  line += texts[row];
  AppendLine(line);
}

void CompareDrawings() {
  std::string commandText;
  CommandText(commandText);
  std::int16_t position = 1;
  const std::int16_t baseRow = 0;
  std::string firstName;
  std::string secondName;
  NextToken(position, commandText, firstName);
  NextToken(position, commandText, secondName);

  RunTables& tables = Tables();
  piclib::IntegerMatrix& firstTable = tables.firstTable;
  piclib::TextColumn& firstTexts = tables.firstTexts;
  piclib::IntegerMatrix& secondTable = tables.secondTable;
  piclib::TextColumn& secondTexts = tables.secondTexts;
  piclib::NewElementTable(kLastTableRow, firstTable, firstTexts);
  piclib::NewElementTable(kLastTableRow, secondTable, secondTexts);

  std::int16_t firstCount = 0;
  std::int16_t secondCount = 0;
  std::int16_t yScaleCode = 0;
  std::int16_t headerWord2 = 0;
  std::int16_t headerWord3 = 0;
  std::string sheetLetter;
  piclib::LoadDrawing(baseRow, firstCount, yScaleCode, firstTable, firstTexts, headerWord2,
                      headerWord3, firstName, sheetLetter);
  piclib::LoadDrawing(baseRow, secondCount, yScaleCode, secondTable, secondTexts, headerWord2,
                      headerWord3, secondName, sheetLetter);

  platform::OpenReportFile("ERROR.DOC");
  std::string line = "***************************************";
  AppendLine(line);
  line = "Comparing " + firstName + " and " + secondName;
  AppendLine(line);

  // The load refuses a drawing that passes the table, so the rows compared lie inside both
  // tables; the check keeps that true whatever a load hands back.
  const std::int16_t lastRow = firstCount;
  piclib::CheckRows(firstTable.size(), 1, lastRow);
  std::int16_t differenceCount = 0;
  for (std::int16_t row = 1; row <= lastRow; ++row) {
    bool differ = false;
    RowsDiffer(firstTable, firstTexts, secondTable, secondTexts, row, differ);
    if (!differ) continue;
    line = "Index=";
    errtrap::AppendIntegerText(line, row);
    AppendLine(line);
    WriteRowReport(firstTexts, firstTable, row);
    WriteRowReport(secondTexts, secondTable, row);
    ++differenceCount;
    if (differenceCount > kMostReportedRows) {
      platform::CloseReportFile();
      platform::EndProgram();
    }
  }
  line = "Found";
  errtrap::AppendIntegerText(line, differenceCount);
  line += " errors";
  AppendLine(line);
  platform::CloseReportFile();
  platform::EndProgram();
}

}  // namespace tool
