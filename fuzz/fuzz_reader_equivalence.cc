// Fuzz target: the same file bytes loaded by the library's procedures (LoadDrawing,
// LoadLibraryEntry, FindChain) and by the reader, which must agree on every row; a drawing is
// also read from the bytes in memory, which must give what the file gives.
//
// Input: one selector byte, then the input of fuzz_load_drawing (bit 0 of the selector 0) or
// of fuzz_load_entry (bit 0 set), whose seeds this target's corpus reuses.
//   Drawing: LoadDrawing at base row 0 into a table just large enough for the header's
//   count, against ReadDrawing and WalkRecords. The flag byte's bit 2 repeats the last
//   record as in fuzz_load_drawing; bits 0 and 1 (base row, second load) are read and not
//   used.
//   Entry: LoadLibraryEntry, and a second load when its flag asks, against LayOutEntry with
//   the same tables, load modes and entry number (a second load shows that the load-mode
//   flags carry over alike); then FindChain against SearchChain for blocks 0 to 5.
//
// Where the procedure ends the program through the trap with error N, the reader must raise
// ReadError N; where it completes, the reader must complete with the same header values,
// rows, texts, entry rows and row count. A failure of both must leave the same
// tables behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "errtrap/trap.h"
#include "fuzz/fuzz_support.h"
#include "piclib/drawing_loader.h"
#include "piclib/element_table.h"
#include "piclib/entry_layout.h"
#include "piclib/entry_loader.h"
#include "piclib/reader.h"
#include "piclib/record_walk.h"
#include "piclib/searches.h"

namespace {

constexpr std::int16_t kEntryNumbers[] = {0, 1, 2, -1};

// How a call of a library procedure ended: completed, or the error number the trap's
// fatal-error report ended the program with.
std::optional<std::int16_t> Ended(bool completed) {
  if (completed) return std::nullopt;
  return errtrap::Trap().errorNumber;
}

void ExpectSameEnd(const std::optional<std::int16_t>& procedure, const std::optional<int>& reader) {
  if (procedure.has_value() != reader.has_value()) {
    fuzz::Fail(procedure ? "the procedure failed and the reader did not"
                         : "the reader failed and the procedure did not");
  }
  if (procedure && *procedure != *reader) fuzz::Fail("the error numbers differ");
}

void CheckDrawing(fuzz::InputBytes& input) {
  const std::string bytes = fuzz::DrawingFileBytes(input);
  fuzz::InputBytes header(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const std::int16_t count = header.Word();

  fuzz::Run run;
  fuzz::WriteFile("D.pic", bytes);
  run.StartConsole("A\nA\nA\nA\n");
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  piclib::NewElementTable(count > 0 ? count : std::int16_t{0}, table, texts);
  std::int16_t elementCount = 0, yScaleCode = 0, headerWord2 = 0, headerWord3 = 0;
  std::string sheetLetter;
  bool completed = false;
  run.Execute([&] {
    piclib::LoadDrawing(0, elementCount, yScaleCode, table, texts, headerWord2, headerWord3, "D",
                        sheetLetter);
    completed = true;
  });
  const std::optional<std::int16_t> procedure = Ended(completed);

  std::optional<int> reader;
  std::int32_t readerRecord = 0;
  piclib::Drawing drawing;
  try {
    drawing = piclib::ReadDrawing("D.pic");
  } catch (const piclib::ReadError& error) {
    reader = error.code();
    readerRecord = error.record();
  }
  ExpectSameEnd(procedure, reader);

  // The same bytes read from memory: the same drawing, or the same error at the same record.
  try {
    const piclib::Drawing fromMemory =
        piclib::ReadDrawing(std::as_bytes(std::span<const char>(bytes)), "D.pic");
    if (reader) fuzz::Fail("the read from memory did not fail");
    if (fromMemory != drawing) fuzz::Fail("the read from memory gave another drawing");
  } catch (const piclib::ReadError& error) {
    if (!reader || *reader != error.code() || readerRecord != error.record())
      fuzz::Fail("the read from memory failed otherwise");
  }

  // The walk visits the records the loader reads, to the first the file does not hold whole,
  // in order, one element record per element.
  std::int32_t lastVisited = 0;
  std::int32_t elements = 0;
  const piclib::RecordWalk walk =
      piclib::WalkRecords("D.pic", [&](const piclib::WalkedRecord& record) {
        if (record.number != lastVisited + 1) fuzz::Fail("the walk skipped a record");
        lastVisited = record.number;
        if (record.role == piclib::RecordRole::kElement) ++elements;
      });
  if (walk.end == piclib::WalkEnd::kAllRead) {
    if (procedure) fuzz::Fail("the walk read all that the procedure could not");
    if (elements + walk.recordsPastEnd != std::max<std::int32_t>(elementCount, 0))
      fuzz::Fail("the walk read another number of elements than the load");
  } else {
    const int number = walk.end == piclib::WalkEnd::kBlankContinuation ? 5 : 14;
    if (!procedure || *procedure != number) fuzz::Fail("the walk stopped where the load did not");
    if (walk.endRecord != lastVisited) fuzz::Fail("the walk's end is not its last record");
  }
  if (procedure) return;

  const piclib::DrawingHeader& h = drawing.header;
  if (h.elementCount != elementCount || h.yScaleCode != yScaleCode ||
      h.headerWord2 != headerWord2 || h.headerWord3 != headerWord3 ||
      h.sheetLetter != sheetLetter) {
    fuzz::Fail("the header values differ");
  }
  const std::size_t rows = elementCount > 0 ? static_cast<std::size_t>(elementCount) : 0;
  if (drawing.rows.size() != rows) fuzz::Fail("the reader gave another number of rows");
  for (std::size_t i = 0; i < rows; ++i) {
    if (drawing.rows[i].columns != table[i + 1]) fuzz::Fail("a row's columns differ");
    if (drawing.rows[i].text != texts[i + 1]) fuzz::Fail("a row's text differs");
  }
}

// Tables as a caller makes them, with a value of its own in every cell and every text.
piclib::LibraryLayout FilledLayout() {
  piclib::LibraryLayout layout = piclib::NewLibraryLayout(piclib::kLibraryRowLimit, 2);
  fuzz::FillWithOwnValues(layout.table, layout.texts);
  for (std::size_t r = 0; r < layout.entries.size(); ++r) {
    for (std::size_t c = 0; c < layout.entries[r].size(); ++c) {
      layout.entries[r][c] = static_cast<std::int16_t>(-100 - (r * 8 + c));
    }
  }
  return layout;
}

void CheckEntry(fuzz::InputBytes& input) {
  const auto loadMode = static_cast<std::int16_t>(static_cast<std::int8_t>(input.Byte()));
  const std::int16_t rowCount = input.Word();
  const std::uint8_t flags = input.Byte();
  const auto secondMode = static_cast<std::int16_t>(static_cast<std::int8_t>(input.Byte()));
  const std::int16_t entryNumber = kEntryNumbers[flags & 3];
  const int loads = (flags & 4) != 0 ? 2 : 1;
  const auto repeats = static_cast<std::uint16_t>((flags & 8) != 0 ? input.Word() : 0);

  fuzz::Run run;
  fuzz::WriteFile("E.pic", fuzz::RepeatLastRecord(input.Rest(), repeats));
  run.StartConsole("A\nA\nA\nA\n");
  piclib::LibraryLayout loaded = FilledLayout();
  piclib::LibraryLayout laid = FilledLayout();
  loaded.rowCount = laid.rowCount = rowCount;
  const piclib::EntryNames entryNames = {"E", "E"};
  const std::string namePrefix;

  for (int load = 0; load < loads; ++load) {
    const std::int16_t mode = load == 0 ? loadMode : secondMode;
    bool completed = false;
    const std::int16_t before = loaded.rowCount;
    run.Execute([&] {
      piclib::LoadLibraryEntry(entryNumber, loaded.rowCount, loaded.table, loaded.texts, namePrefix,
                               loaded.entries, entryNames, mode);
      completed = true;
    });
    const std::optional<std::int16_t> procedure = Ended(completed);

    std::optional<int> reader;
    piclib::EntryLoad layout;
    try {
      layout = piclib::LayOutEntry("E.pic", entryNumber, mode, laid);
    } catch (const piclib::ReadError& error) {
      reader = error.code();
    }
    ExpectSameEnd(procedure, reader);
    if (laid.table != loaded.table || laid.texts != loaded.texts) fuzz::Fail("the tables differ");
    if (laid.entries != loaded.entries) fuzz::Fail("the entry tables differ");
    if (procedure) return;
    if (laid.rowCount != loaded.rowCount) fuzz::Fail("the row counts differ");
    // A refused entry writes nothing; one laid out moves the row count on by its spare row.
    if (layout.refused && (loaded.rowCount != before || !layout.roles.empty()))
      fuzz::Fail("a refused entry was laid out");
  }

  // Unarmed, FindChain raises where a walk would leave the tables.
  errtrap::Trap() = {};
  for (std::int16_t block = 0; block <= 5; ++block) {
    const piclib::ChainSearch search =
        piclib::SearchChain(laid.entries, laid.table, entryNumber, block);
    std::int16_t repeatCount = -31000, blockSize = -31000, row = 0, last = 0;
    bool raised = false;
    try {
      piclib::FindChain(entryNumber, repeatCount, blockSize, row, block, last, loaded.entries,
                        loaded.table);
    } catch (const errtrap::RunTimeError&) {
      raised = true;
    }
    if (raised != (search.result == piclib::ChainResult::kLeftTable))
      fuzz::Fail("the searches disagree on leaving the table");
    if (search.row != row) fuzz::Fail("the searches end at different rows");
    if (raised) continue;
    if (search.lastBlockNumber != last) fuzz::Fail("the last block numbers differ");
    const bool found = search.result == piclib::ChainResult::kFound;
    if (found && (search.repeatCount != repeatCount || search.blockSize != blockSize))
      fuzz::Fail("the found blocks differ");
    if (!found && (repeatCount != -31000 || blockSize != -31000))
      fuzz::Fail("FindChain changed its results for a block it did not find");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputBytes input(data, size);
  if ((input.Byte() & 1) == 0) {
    CheckDrawing(input);
  } else {
    CheckEntry(input);
  }
  return 0;
}
