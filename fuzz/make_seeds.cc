// Writes the seed corpora of the fuzz targets: fuzz_make_seeds DIR writes DIR/<target>/<seed>
// for every target, replacing seeds of the same name. Each seed is a small case of the kind
// the tests use (texts with continuations, kind 100 in both layouts, old format versions,
// library entries with repeat lines, v/g runs, substitution lists and "%cont" markers,
// operator replies), laid out as the target reads its input (see the target's header).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "testing/pic_writer.h"

namespace {

// ---- Picture files ---------------------------------------------------------------------

// The test fixtures' picture-file writer with the seeds' shorthands: an element of up to
// eight words, the rest zero, and the kind-4 text element at (10, 20).
class Pic {
 public:
  Pic& Header(std::int16_t elementCount, char versionChar = '2', std::int16_t yScaleCode = 0,
              char sheetLetter = 'A') {
    // The count goes in as given, not derived from the records added after it, so a seed can claim
    // 4 elements and hold one, or claim -3.
    writer_.Header(elementCount, versionChar, yScaleCode, sheetLetter);
    return *this;
  }
  Pic& Element(std::initializer_list<std::int16_t> words) {
    // Value-initialised, so words left out are 0, and min stops the copy at eight: {5, 6, 3}
    // becomes 5 6 3 0 0 0 0 0, and a ninth word would be dropped without notice.
    std::array<std::int16_t, 8> w{};
    std::copy_n(words.begin(), std::min<std::size_t>(words.size(), w.size()), w.begin());
    writer_.Element(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    return *this;
  }
  // Four words and a tail text of at most 8 bytes, blank-padded.
  Pic& Text(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
            std::string_view tail) {
    writer_.Text(w0, w1, w2, w3, tail);
    return *this;
  }
  Pic& Text(std::string_view tail) { return Text(10, 20, 4, 0, tail); }
  // A continuation record of at most 16 bytes, blank-padded.
  Pic& Continuation(std::string_view text) {
    writer_.Continuation(text);
    return *this;
  }
  Pic& Raw(std::string_view bytes) {
    writer_.Raw(bytes);
    return *this;
  }
  const std::string& Bytes() const { return writer_.Bytes(); }

 private:
  fixture::PicWriter writer_;
};

// ---- Input layouts of the targets ------------------------------------------------------

std::string Bytes(std::initializer_list<std::uint8_t> bytes) {
  std::string out;
  for (std::uint8_t b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

std::string WordBytes(std::int16_t w) {
  // The unsigned type keeps sign bits out of the shift. Low byte first, as InputBytes::Word reads
  // it: 495 is 0x01EF and gives EF 01, -3 is 0xFFFD and gives FD FF.
  const auto u = static_cast<std::uint16_t>(w);
  return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// fuzz_load_drawing: flag byte (bit 0 base row and count follow, bit 1 second load, bit 2
// the repeat count of the last record follows).
std::string DrawingInput(const Pic& pic, std::uint8_t flags = 0, std::int16_t baseRow = 0,
                         std::int16_t count = 0, std::int16_t repeats = 0) {
  std::string out = Bytes({flags});
  // A word is written only when its flag bit is set, in the order DrawingFileBytes reads them; an
  // argument passed without its bit is silently left out. Bit 1 adds no field.
  if ((flags & 1) != 0) out += WordBytes(baseRow) + WordBytes(count);
  if ((flags & 4) != 0) out += WordBytes(repeats);
  return out + pic.Bytes();
}

// fuzz_load_entry: load mode, row count, flags (entry number, second load, repeat count of
// the last record follows), second mode.
std::string EntryInput(const Pic& pic, std::int8_t loadMode, std::int16_t rowCount,
                       std::uint8_t flags = 0, std::int8_t secondMode = 0,
                       std::int16_t repeats = 0) {
  // Five bytes are present in every entry input: mode, row count (two), flags and second mode,
  // even when no second load is asked for. The repeat count, when bit 3 (value 8) is set, comes
  // between them and the file.
  std::string out = Bytes({static_cast<std::uint8_t>(loadMode)}) + WordBytes(rowCount) +
                    Bytes({flags, static_cast<std::uint8_t>(secondMode)});
  if ((flags & 8) != 0) out += WordBytes(repeats);
  return out + pic.Bytes();
}

// fuzz_compare: the two lengths, the two files, the earlier ERROR.DOC.
std::string CompareInput(const Pic& oldPic, const Pic& newPic, std::string_view earlier = "") {
  // The lengths tell where each file ends; the earlier report has none and is whatever is left
  // over. A length has to fit in two bytes, as the cast would drop the upper bits of a size above
  // 65535.
  return WordBytes(static_cast<std::int16_t>(oldPic.Bytes().size())) +
         WordBytes(static_cast<std::int16_t>(newPic.Bytes().size())) + oldPic.Bytes() +
         newPic.Bytes() + std::string(earlier);
}

// fuzz_line_input modes.
std::string LineInput(std::uint8_t prompt, std::string_view replies) {
  // The first byte picks the mode: 0 here, 1 in TrapInput, 2 in LoadInput, 3 in EditorInput. The
  // replies come last without a length, so they run to the end of the input.
  return Bytes({0, prompt}) + std::string(replies);
}
std::string TrapInput(std::int16_t number, std::string_view replies) {
  return Bytes({1}) + WordBytes(number) + std::string(replies);
}
// One injected fault, written by LoadInput as four bytes in the order of the fields. The defaults
// make {} mean no fault, so a seed with a single fault passes {} for the other.
struct FaultBytes {
  std::uint8_t operation = 3;  // 0 open, 1 read, 2 close, 3 none
  std::uint8_t error = 0;      // index into the target's errno list, or 0x80 | number
  std::uint8_t times = 0;
  std::uint8_t record = 0;
};
std::string LoadInput(std::uint8_t choice, FaultBytes first, FaultBytes second,
                      std::string_view replies) {
  return Bytes({2, choice, first.operation, first.error, first.times, first.record,
                second.operation, second.error, second.times, second.record}) +
         std::string(replies);
}
std::string EditorInput(std::uint8_t leadIn, std::string_view keys) {
  return Bytes({3, leadIn}) + std::string(keys);
}

// ---- The seeds -------------------------------------------------------------------------

Pic TextDrawing() {
  // The count of 6 takes in elements only: the two Continuation records belong to the text that
  // begins with AB~, so eight records follow the header. The chain ends in a reference to a
  // temporary, from which the return makes a copy.
  return Pic()
      .Header(6)
      .Element({100, 200, 1, 300, 400})
      .Text("HELLO")
      .Text("AB~")
      .Continuation("CD~")
      .Continuation("EF|GH")
      .Element({5, 6, 3})
      .Text("")
      .Text(30, 40, 100, 100, "K|100");
}

Pic OldDrawing() {
  return Pic()
      .Header(5, '0', 1)
      .Element({400, 200, 3})
      .Element({400, 200, 9, 500, 300})
      .Text(30, 40, 100, 100, "AB|C~")
      .Text(30, 40, 100, -1, "Z")
      .Element({0, 0, 0});
}

Pic WorkedEntry() {
  // The repeat line p=3 is followed by five lines, AA to EE, and then g; list_ended_by_v_mode_0
  // has the same five lines with v after them. EntrySeeds uses this entry for four seeds, one in
  // each of the modes 0 to 3.
  return Pic()
      .Header(13)
      .Element({1, 2, 3})
      .Text("T1")
      .Text("R|1a")
      .Element({7, 8, 9, 10, 11})
      .Text("p?end")
      .Text("p=3")
      .Text("AA")
      .Text("BB")
      .Text("CC")
      .Text("DD")
      .Text("EE")
      .Text("g");
}

Pic TwoBlockEntry() {
  // Two blocks parted by %cont, each with its own p? line, and only the second with a repeat line.
  // The last element is given as plain words, so its tail is zeros where Text would have put
  // blanks.
  return Pic()
      .Header(8)
      .Text("A1")
      .Text("p?1")
      .Text("x")
      .Text("%cont")
      .Text("B1")
      .Text("p?2")
      .Text("p=1")
      .Element({1, 1, 100});
}

Pic VgEntry() {
  return Pic().Header(7).Text("q").Text("p?").Text("vA").Text("gB").Text("vC").Text("X").Text(
      "%cont");
}

Pic ScanEntry() {
  Pic pic;
  pic.Header(14, '1').Text("p?").Text("none");
  for (int i = 0; i < 10; ++i) pic.Element({static_cast<std::int16_t>(i), 0, 2});
  // The header's 14 takes in the Continuation record too: two texts, ten elements, k~ and %cont.
  // In TextDrawing such records are not counted.
  pic.Text(0, 0, 100, 0, "k~").Continuation("%cont");
  return pic;
}

void Write(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // The null test comes first because fwrite must not get a null file. Empty content passes, since
  // writing 0 bytes returns 0. A failure ends the whole program with status 1 and leaves the seeds
  // written before it.
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  std::fclose(file);
}

void DrawingSeeds(const std::filesystem::path& dir) {
  Write(dir, "empty_file", DrawingInput(Pic()));
  Write(dir, "header_only", DrawingInput(Pic().Header(0)));
  Write(dir, "texts_and_continuations", DrawingInput(TextDrawing()));
  Write(dir, "old_version_half_scale", DrawingInput(OldDrawing()));
  Write(dir, "version_1_kind_100",
        DrawingInput(Pic()
                         .Header(2, '1')
                         .Text(1, 2, 100, 100, "AB~")
                         .Continuation("X|Y")
                         .Text(1, 2, 100, -1, "Q")));
  Write(dir, "version_3_kind_100", DrawingInput(Pic().Header(1, '3').Text(1, 2, 100, 8, "P")));
  // The length 3 is needed because the literal holds a zero byte, at which the view would
  // otherwise stop. The file claims four elements but holds one record and three bytes of the
  // next.
  Write(dir, "fewer_records_than_count",
        DrawingInput(Pic().Header(4).Element({1, 2, 3}).Raw(std::string_view("\x05\x00\x06", 3))));
  Write(dir, "negative_count", DrawingInput(Pic().Header(-3).Element({1, 2, 3})));
  Write(dir, "count_past_table", DrawingInput(Pic().Header(501).Element({1, 2, 3})));
  Write(dir, "blank_continuation", DrawingInput(Pic().Header(1).Text("AB~").Continuation("")));
  Write(dir, "continuation_past_end", DrawingInput(Pic().Header(1).Text("AB~").Continuation("C~")));
  Write(dir, "sheet_letters", DrawingInput(Pic().Header(1, '2', 0, 'e').Element({1})));
  Write(dir, "base_row_near_end", DrawingInput(TextDrawing(), 1, 495, 3));
  Write(dir, "second_load_same_table", DrawingInput(TextDrawing(), 3, 0, 5));
  // Long files from short seeds: the last record repeated.
  Write(dir, "full_table",
        DrawingInput(Pic().Header(500, '0').Element({400, 200, 9, 500, 300}), 4, 0, 0, 499));
  // Flag 4 adds the repeat count; the two zeros before it are not written. The last record is
  // fifteen letters and a ~, so 2200 repeats make 2201 records and 33015 letters in one text. The
  // repeats have to stay within the 4096 copies that RepeatLastRecord allows.
  Write(dir, "text_past_string_space",
        DrawingInput(Pic().Header(1).Text("A~").Continuation("BBBBBBBBBBBBBBB~"), 4, 0, 0, 2200));
}

void EntrySeeds(const std::filesystem::path& dir) {
  Write(dir, "empty_file", EntryInput(Pic(), 1, 0));
  Write(dir, "worked_layout_mode_1", EntryInput(WorkedEntry(), 1, 10));
  Write(dir, "worked_layout_mode_0", EntryInput(WorkedEntry(), 0, 10));
  Write(dir, "worked_layout_mode_2_twice", EntryInput(WorkedEntry(), 2, 0, 4, 1));
  Write(dir, "two_blocks", EntryInput(TwoBlockEntry(), 1, 0));
  Write(dir, "vg_run_mode_1", EntryInput(VgEntry(), 1, 0));
  Write(dir, "vg_run_mode_0", EntryInput(VgEntry(), 0, 0));
  Write(dir, "list_ended_by_v_mode_0",
        EntryInput(Pic()
                       .Header(9)
                       .Text("a")
                       .Text("p?")
                       .Text("p=3")
                       .Text("AA")
                       .Text("BB")
                       .Text("CC")
                       .Text("DD")
                       .Text("EE")
                       .Text("v"),
                   0, 0));
  Write(dir, "repeat_zero", EntryInput(Pic().Header(3).Text("a").Text("p?").Text("p=0"), 1, 5));
  Write(dir, "repeat_huge", EntryInput(Pic().Header(3).Text("a").Text("p?").Text("p=1E6"), 1, 5));
  Write(dir, "repeat_negative",
        EntryInput(Pic().Header(3).Text("a").Text("p?").Text("p=-2"), 2, 5));
  Write(dir, "no_block_end", EntryInput(Pic().Header(2).Element({1, 2, 3}).Text("T"), 1, 0));
  Write(dir, "marker_scan_kind_100", EntryInput(ScanEntry(), 1, 0));
  Write(dir, "old_version_shift",
        EntryInput(Pic().Header(2, '0', 1).Element({400, 200, 9, 500, 300}).Text("p?"), 2, 0));
  // A row count of 2400 and a claimed 101 elements come to 2501, one past the 2500 that
  // elements_up_to_the_limit reaches from row count 0.
  Write(dir, "limit_full", EntryInput(Pic().Header(101).Text("p?"), 1, 2400));
  Write(dir, "row_count_past_table", EntryInput(Pic().Header(2).Text("p?"), 1, 3000));
  Write(dir, "row_count_negative", EntryInput(Pic().Header(2).Text("p?"), 1, -5));
  Write(dir, "entry_number_outside", EntryInput(Pic().Header(1).Text("p?"), 1, 0, 2));
  Write(dir, "mode_other", EntryInput(WorkedEntry(), 3, 0, 0));
  Pic longList;
  longList.Header(40).Text("a").Text("p?").Text("p=2");
  for (int i = 0; i < 35; ++i) longList.Text("L" + std::to_string(i));
  Write(dir, "list_past_31_slots", EntryInput(longList, 1, 0));
  // One record and 2499 repeats give the 2500 elements claimed. Flag 8 turns the repeat count on,
  // and the 0 between the two is the second mode.
  Write(dir, "elements_up_to_the_limit",
        EntryInput(Pic().Header(2500).Element({1, 2, 3, 4, 5}), 1, 0, 8, 0, 2499));
  // The repeated record ends in ~ like the k~ before it, so 2101 continuation records hang on one
  // text, and %cont turns up inside that text but not as an element's own.
  Write(dir, "long_text_in_marker_scan",
        EntryInput(Pic().Header(3).Text("p?").Text("x").Text("k~").Continuation("%cont~"), 1, 0, 8,
                   0, 2100));
}

void LineInputSeeds(const std::filesystem::path& dir) {
  Write(dir, "line_replies", LineInput(0, "C\nX\n"));
  Write(dir, "line_comma_refused", LineInput(1, "A,C\nB\n"));
  Write(dir, "line_quoted", LineInput(2, "\"A\"\n\"a, b\"  \n\"open\n\"x\"y\n"));
  Write(dir, "line_blanks_tabs", LineInput(0, "  a  \n\t\tz,\n\r\n  \"\n"));
  Write(dir, "line_too_long",
        LineInput(0, std::string(300, 'w') + "\r\n" + std::string(255, 'v') + "\r\n"));
  Write(dir, "line_no_end", LineInput(0, "last"));
  // After lines that fill the console's first read up to 3 bytes before its end.
  Write(dir, "line_across_reads", Bytes({8, 0, 3}) + "ab\r\n\"q,\"\nx,y\nlast\r");
  Write(dir, "trap_dialogue_continue", TrapInput(76, "C\nX\n"));
  Write(dir, "trap_dialogue_abort", TrapInput(64, "a\n"));
  Write(dir, "trap_dialogue_quoted_abort", TrapInput(53, "\"A\"\n"));
  Write(dir, "trap_dialogue_redo", TrapInput(75, "A,C\nA\n"));
  Write(dir, "trap_dialogue_new_name", TrapInput(76, "c\nPART8.PIC\nAB\n\n"));
  Write(dir, "trap_pause", TrapInput(71, "\n\nx,y\n\n"));
  Write(dir, "trap_pause_other", TrapInput(61, "\n"));
  Write(dir, "trap_write_protected", TrapInput(70, "\n"));
  Write(dir, "trap_fatal", TrapInput(5, "\n"));
  Write(dir, "trap_unprintable", TrapInput(-1, ""));
  Write(dir, "load_missing_directory", LoadInput(1, {}, {}, "C\nD\n"));
  Write(dir, "load_new_name_with_extension", LoadInput(1, {}, {}, "c\nd.pic\n"));
  Write(dir, "load_empty_name", LoadInput(1, {}, {}, "\n\nC\nD\n"));
  Write(dir, "load_abort", LoadInput(2, {}, {}, "A\n"));
  Write(dir, "load_read_fault", LoadInput(0, {1, 15, 2, 2}, {}, "\n\n"));
  Write(dir, "load_open_faults", LoadInput(0, {0, 20, 1, 0}, {0, 9, 1, 0}, "\n\n"));
  Write(dir, "load_close_fault", LoadInput(0, {2, 15, 1, 0}, {}, "\n"));
  // 0x80 | 71 has the top bit set, so the target takes 71 as the error number itself and not as an
  // index into its errno list.
  Write(dir, "load_entry_read_fault", LoadInput(4, {1, 21, 1, 3}, {0, 0x80 | 71, 1, 0}, "\n\n"));
  // Put together by hand because LoadInput begins with 2 and this seed needs 6, which is 2 with
  // the bit of value 4 added. Each group 3, 0, 0, 0 equals a default FaultBytes.
  Write(dir, "load_failing_console", Bytes({6, 1, 3, 0, 0, 0, 3, 0, 0, 0}) + "C\nD\n");
  Write(dir, "editor_plain", EditorInput(0, "abc\r"));
  Write(dir, "editor_moves", EditorInput(5, "abc\x1b[D\x1b[DX\x1bOC\x1b[3~\r"));
  Write(dir, "editor_backspace", EditorInput(10, "hello\x08\x7f\x08\n"));
  // The literal is split after \x15 because a hex escape takes in every hex digit that follows,
  // and a, b and c are hex digits. editor_break splits after \x03 for the same reason.
  Write(dir, "editor_home_end",
        EditorInput(0,
                    "\x15"
                    "abc\x01Z\x05Y\x1b[1~q\x1b[4~r\x1b[7~\x1b[8~\r"));
  Write(dir, "editor_escape", EditorInput(0, "abc\x1bxy\x1b\r"));
  Write(dir, "editor_break",
        EditorInput(3,
                    "ab\x03"
                    "cd\r"));
  Write(dir, "editor_long_line", EditorInput(70, std::string(300, 'x') + "\x01\x1b[C\r"));
  Write(dir, "editor_last_columns", EditorInput(78, "abcdef\r"));
}

void CompareSeeds(const std::filesystem::path& dir) {
  Pic same = Pic().Header(2).Element({1, 2, 3}).Text("SAME");
  Write(dir, "both_empty", CompareInput(Pic(), Pic()));
  Write(dir, "identical", CompareInput(same, same));
  Write(dir, "one_row_differs",
        CompareInput(same, Pic().Header(2).Element({1, 2, 3}).Text("OTHER")));
  Pic many;
  many.Header(12);
  // i + 1 keeps the first word from being 0, so each of the twelve rows holds something to set
  // against a file that claims twelve elements and has no records.
  for (int i = 0; i < 12; ++i) many.Element({static_cast<std::int16_t>(i + 1), 2, 3});
  Write(dir, "eleven_rows_differ", CompareInput(many, Pic().Header(12)));
  Write(dir, "texts_and_old_versions", CompareInput(TextDrawing(), OldDrawing()));
  // \x1a is the end-of-file character of DOS text files. It ends its literal because the a and f
  // of "after" would otherwise count as further digits of the escape.
  Write(dir, "earlier_report_with_mark",
        CompareInput(same, Pic().Header(1).Element({9}),
                     "earlier line\r\n\x1a"
                     "after the mark"));
  Write(dir, "earlier_report_without_mark", CompareInput(same, same, "kept\r\n"));
  Write(dir, "new_shorter", CompareInput(TextDrawing(), Pic().Header(1).Element({100, 200, 1})));
  Write(dir, "count_past_table", CompareInput(Pic().Header(501), same));
  Write(dir, "blank_continuation_second",
        CompareInput(same, Pic().Header(1).Text("AB~").Continuation("")));
}

// fuzz_reader_equivalence: the seeds of the two loaders' targets behind a selector byte, 0
// for a drawing and 1 for an entry.
void EquivalenceSeeds(const std::filesystem::path& root) {
  // Reads back what DrawingSeeds and EntrySeeds wrote, so both have to run first;
  // directory_iterator throws when a directory is missing. Other files found there are copied as
  // well.
  const std::filesystem::path dir = root / "fuzz_reader_equivalence";
  for (const auto& [source, selector] : {std::pair{"fuzz_load_drawing", '\0'},
                                         std::pair{"fuzz_load_entry", '\1'}}) {
    for (const auto& seed : std::filesystem::directory_iterator(root / source)) {
      std::ifstream in(seed.path(), std::ios::binary);
      // The constructor with a count is needed because the drawing selector is a zero byte, which
      // a C string would take as its end.
      std::string bytes(1, selector);
      bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      // The prefix keeps the two sources apart in one directory: both have a seed called
      // empty_file, and the entry's would replace the drawing's.
      Write(dir, std::string(selector == '\0' ? "drawing_" : "entry_") +
                     seed.path().filename().string(),
            bytes);
    }
  }
}

// fuzz_writer_round_trip: the drawing seeds as they are.
void WriterSeeds(const std::filesystem::path& root) {
  // No selector goes in front, since the target reads its input with DrawingFileBytes, which
  // expects the flag byte and words that DrawingInput writes.
  for (const auto& seed : std::filesystem::directory_iterator(root / "fuzz_load_drawing")) {
    std::ifstream in(seed.path(), std::ios::binary);
    // With parentheses in place of the braces this would declare a function.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Write(root / "fuzz_writer_round_trip", seed.path().filename().string(), bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // Order matters: EquivalenceSeeds copies from the directories filled by the first two calls, and
  // WriterSeeds from the first.
  DrawingSeeds(root / "fuzz_load_drawing");
  EntrySeeds(root / "fuzz_load_entry");
  LineInputSeeds(root / "fuzz_line_input");
  CompareSeeds(root / "fuzz_compare");
  EquivalenceSeeds(root);
  WriterSeeds(root);
  return 0;
}
