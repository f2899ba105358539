// The reader on several threads at once: threads that read the same files and different
// files, drawings (each thread also into a Drawing of its own, read again and again), record
// walks and entry layouts, all at the same time, get exactly what the same calls give one
// after another. Run under ThreadSanitizer by the tsan preset, which
// also reports any data race between the calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "piclib/entry_layout.h"
#include "piclib/reader.h"
#include "piclib/record_walk.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace piclib {
namespace {

using fixture::PicWriter;

// Everything one round of calls hands back, as one text to compare.
std::string Describe(const Drawing& drawing) {
  std::string out = drawing.file + " " + std::to_string(drawing.header.elementCount) + " " +
                    drawing.header.sheetLetter + "\n";
  for (const DrawingRow& row : drawing.rows) {
    for (std::int16_t cell : row.columns) out += std::to_string(cell) + " ";
    out += row.text + "\n";
  }
  return out;
}

// One round of calls; REUSED is the thread's own Drawing, read into again for each drawing.
std::string Round(const std::vector<std::string>& drawings, const std::string& entry, int first,
                  Drawing& reused) {
  std::string out;
  const std::size_t n = drawings.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& path = drawings[(static_cast<std::size_t>(first) + i) % n];
    try {
      out += Describe(ReadDrawing(path));
    } catch (const ReadError& error) {
      out += std::string(error.what()) + " " + std::to_string(error.code()) + "\n";
    }
    try {
      ReadDrawingInto(path, reused);
      out += Describe(reused);
    } catch (const ReadError& error) {
      out +=
          std::string(error.what()) + " " + std::to_string(error.code()) + "\n" + Describe(reused);
    }
  }
  const std::string& walked = drawings[static_cast<std::size_t>(first) % n];
  try {
    const RecordWalk walk = WalkRecords(walked, [&out](const WalkedRecord& r) {
      out += std::to_string(r.number) + ":" + std::to_string(static_cast<int>(r.role)) + " ";
    });
    out += std::to_string(walk.recordsPastEnd) + " " + std::to_string(walk.recordsNotRead) + "\n";
  } catch (const ReadError& error) {
    out += error.what();
  }
  LibraryLayout library = NewLibraryLayout(2000, 3);
  for (std::int16_t mode = 0; mode <= 2; ++mode) {
    const EntryLoad load = LayOutEntry(entry, 1, mode, library);
    out += std::to_string(load.rowCountAfter) + " " + std::to_string(load.roles.size()) + " ";
    const ChainSearch search = SearchChain(library.entries, library.table, 1, 1);
    out += std::to_string(static_cast<int>(search.result)) + " " + std::to_string(search.row);
  }
  for (const std::string& text : library.texts) out += text;
  return out;
}

TEST(ReaderThreadsTest, CallsAtOnceGiveWhatTheyGiveOneAfterAnother) {
  fixture::TempDir dir;
  std::vector<std::string> drawings;
  for (int d = 0; d < 4; ++d) {
    PicWriter file;
    const int elements = 200 + 150 * d;
    file.Header(static_cast<std::int16_t>(elements), d % 2 == 0 ? '0' : '3');
    for (int i = 0; i < elements; ++i) {
      const auto x = static_cast<std::int16_t>(i * 3 + d);
      if (i % 4 == 0) {
        file.Text(x, 5, 4, 0, "T" + std::to_string(i % 100) + "~")
            .Continuation("C~")
            .Continuation("D");
      } else if (i % 4 == 1) {
        file.Text(x, 6, 100, static_cast<std::int16_t>(i), "K|" + std::to_string(d));
      } else {
        file.Element(x, 7, static_cast<std::int16_t>(i % 10), 400, 300, 1, 2, 3);
      }
    }
    drawings.push_back(dir.File("D" + std::to_string(d) + ".pic"));
    file.WriteTo(drawings.back());
  }
  drawings.push_back(dir.File("MISSING.pic"));
  PicWriter entry;
  entry.Header(12, '1')
      .Text(1, 1, 4, 0, "R|1a")
      .Text(2, 2, 4, 0, "p?A")
      .Text(0, 0, 4, 0, "p=3")
      .Text(0, 0, 4, 0, "AA")
      .Text(0, 0, 4, 0, "BB")
      .Text(0, 0, 4, 0, "g")
      .Text(0, 0, 4, 0, "%cont")
      .Text(3, 3, 4, 0, "B")
      .Text(4, 4, 4, 0, "p?")
      .Text(0, 0, 4, 0, "vX")
      .Text(0, 0, 4, 0, "Y")
      .Text(0, 0, 100, 0, "K");
  const std::string entryPath = dir.File("E.pic");
  entry.WriteTo(entryPath);

  constexpr int kThreads = 8;
  constexpr int kRounds = 6;
  std::vector<std::string> serial;
  Drawing serialReused;
  for (int t = 0; t < kThreads; ++t) {
    serial.push_back(Round(drawings, entryPath, t, serialReused));
  }

  std::vector<std::vector<std::string>> parallel(kThreads);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        Drawing reused;
        for (int round = 0; round < kRounds; ++round)
          parallel[static_cast<std::size_t>(t)].push_back(Round(drawings, entryPath, t, reused));
      });
    }
  }
  for (int t = 0; t < kThreads; ++t) {
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(parallel[static_cast<std::size_t>(t)][static_cast<std::size_t>(round)],
                serial[static_cast<std::size_t>(t)])
          << "thread " << t << ", round " << round;
    }
  }
}

}  // namespace
}  // namespace piclib
