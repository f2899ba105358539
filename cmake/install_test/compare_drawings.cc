// compare_drawings OLD NEW: compares two drawings through the comparison engine, with the
// translation of OLD that makes the most elements the same (picdiff --align), and lists
// what differs.
#include <cstdio>

#include "engine/compare.h"
#include "piclib/reader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compare_drawings OLD NEW\n");
    return 2;
  }
  try {
    const piclib::Drawing oldDrawing = piclib::ReadDrawing(piclib::FindPictureFile(argv[1]));
    const piclib::Drawing newDrawing = piclib::ReadDrawing(piclib::FindPictureFile(argv[2]));
    engine::DiffOptions options;  // elements paired regardless of row order, tolerance 0
    options.align = true;
    // One call, one value back; calls on several threads at once need nothing more.
    const engine::DiffResult result = engine::DiffDrawings(oldDrawing, newDrawing, options);
    const engine::Counts& n = result.counts;
    std::printf("%s -> %s: offset (%d, %d), %lld same, %lld changed, %lld removed, %lld added\n",
                oldDrawing.file.c_str(), newDrawing.file.c_str(), result.offset.x, result.offset.y,
                static_cast<long long>(n.same), static_cast<long long>(n.changed),
                static_cast<long long>(n.removed), static_cast<long long>(n.added));
    for (const engine::Difference& d : result.differences) {
      if (d.change == engine::Change::kRemoved) std::printf("removed: row %d\n", d.oldRow);
      if (d.change == engine::Change::kAdded) std::printf("added: row %d\n", d.newRow);
      if (d.change == engine::Change::kChanged) {
        std::printf("changed: row %d -> row %d:", d.oldRow, d.newRow);
        for (int column : d.changedColumns) std::printf(" column %d", column);
        std::printf("%s\n", d.textChanged ? " text" : "");
      }
    }
  } catch (const piclib::ReadError& error) {
    std::fprintf(stderr, "compare_drawings: %s (error %d)\n", error.what(), error.code());
    return 1;
  }
  return 0;
}
