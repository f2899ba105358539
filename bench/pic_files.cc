// Picture files for the benchmarks and bench/run.
#include "bench/pic_files.h"

#include <cstdio>
#include <string>

#include "piclib/picture_format.h"

namespace bench {
namespace {

using piclib::kKind100;
using piclib::kTextKind;

constexpr std::int16_t kLine = 1;
constexpr std::int16_t kBox = 2;
constexpr std::int16_t kCircle = 3;
constexpr std::int16_t kTwoPoint5 = 5;
constexpr std::int16_t kTwoPoint9 = 9;

// Element I of a drawing, 1-based; MOVED shifts it up by 5 and rewords its text.
void AddElement(PicBytes& d, int i, bool moved) {
  const auto x = static_cast<std::int16_t>(100 + (i * 37) % 900);
  const auto y = static_cast<std::int16_t>(100 + (i * 53) % 700 + (moved ? 5 : 0));
  const std::string n = std::to_string(i % 1000);
  switch (i % 10) {
    case 0:
    case 8:
      d.Element(x, y, kLine, static_cast<std::int16_t>(x + 40), y, 1);
      break;
    case 1:
      d.Element(x, y, kBox, static_cast<std::int16_t>(x + 30), static_cast<std::int16_t>(y + 20),
                2);
      break;
    case 2:
      d.Element(x, y, kCircle, 25, 0, 3);
      break;
    case 3:
      d.Text(x, y, kTextKind, 12, (moved ? "U" : "T") + n);
      break;
    case 4:
      d.Element(x, y, kTwoPoint5, static_cast<std::int16_t>(x + 10), y, 4, 1, 2);
      break;
    case 5:
      // "PUMP HOUSE n PLAN": the continuation record goes in front of the tail text.
      d.Text(x, y, kTextKind, 12, "PLAN~");
      d.Continuation((moved ? "PUMP|ROOM|" : "PUMP|HOUSE|") + n + "|");
      break;
    case 6:
      d.Text(x, y, kKind100, fixture::Kind100Word(i % 500, 2), (moved ? "W" : "V") + n);
      break;
    case 7:
      d.Element(x, y, kTwoPoint9, x, static_cast<std::int16_t>(y + 15), 9);
      break;
    case 9:
      // Two continuation records: "VALVE n NORTH SIDE OF PLANT ROOM".
      d.Text(x, y, kTextKind, 8, "ROOM~");
      d.Continuation("SIDE|OF|PLANT|~");
      d.Continuation((moved ? "GATE|" : "VALVE|") + n + "|NORTH|");
      break;
  }
}

}  // namespace

std::string DrawingBytes(int elements, bool changed) {
  // The three changed elements lie in the last quarter, the last element among them.
  const int firstMoved = elements - elements / 4;
  const int secondMoved = elements - elements / 8;
  PicBytes d;
  d.Header(static_cast<std::int16_t>(elements), '3');
  for (int i = 1; i <= elements; ++i) {
    const bool moved = changed && (i == firstMoved || i == secondMoved || i == elements);
    AddElement(d, i, moved);
  }
  return d.Bytes();
}

std::string EntryBytes(int variant) {
  const auto x = static_cast<std::int16_t>(10 + 10 * (variant % 100));
  const auto right = static_cast<std::int16_t>(x + 50);
  PicBytes e;
  e.Header(18, '3');
  // Block 1: five element records, the last the block-end text.
  e.Element(x, 20, kLine, right, 20, 1);
  e.Text(x, 30, kTextKind, 0, "R|1a");
  e.Element(x, 40, kBox, right, 80, 2);
  e.Text(x, 50, kTextKind, 0, "A,B;C");
  e.Text(x, 60, kTextKind, 0, "p?END");
  // Three copies; the six lines give two replaced texts per copy and the reserved rows.
  e.Text(0, 0, kTextKind, 0, "p=3");
  for (const char* line : {"S1", "S2", "S3", "S4", "S5", "g"}) {
    e.Text(0, 0, kTextKind, 0, line);
  }
  e.Text(0, 0, kTextKind, 0, "%cont");
  // Block 2: four element records; the record after the block end is passed over, and the
  // records run out during the marker scan, which ends the chain.
  e.Element(x, 90, kCircle, 15, 0, 3);
  e.Text(x, 100, kTextKind, 0, "B2");
  e.Text(x, 110, kKind100, fixture::Kind100Word(3, 1), "V1");
  e.Text(x, 120, kTextKind, 0, "p?");
  e.Text(0, 0, kTextKind, 0, "x");
  return e.Bytes();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace bench
