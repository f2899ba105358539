// The text format: a listing in the manner of diff. For one comparison:
//
//   --- OLDFILE (N elements)              ("1 element" for one)
//   +++ NEWFILE (N elements)
//   offset +DX -DY                      (only for a translation found by --align)
//   - ROW: C0 C1 C2 C3 C4 C5 C6 C7 "TEXT"       a removed element of OLD
//   + ROW: C0 C1 C2 C3 C4 C5 C6 C7 "TEXT"       an added element of NEW
//   ~ OLDROW -> NEWROW: column C OLD -> NEW, ..., text "OLD" -> "NEW"
//   S same, C changed, R removed, A added
//
// or, brief (as diff -q), nothing for drawings that are the same and otherwise the one line
//
//   Files OLDFILE and NEWFILE differ
//
// Texts are quoted as picdump quotes them; file names are shown as picdump shows them
// (toolkit::ShownName: quoted when a byte is not printable). With colour: file lines bold, the
// offset cyan, removed lines red, added lines green, and in a changed line each old value red and
// each new value green.
#pragma once

#include <string>
#include <string_view>

#include "picdiff/render.h"

namespace picdiff {

void RenderTextComparison(const Comparison& comparison, const Style& style, std::string& out);

// The number of the listing's line that reports the first difference of RESULT (the lines
// of the others follow it, one each): the pictures number the differences by these lines.
int FirstDifferenceLine(const engine::DiffResult& result);

// A directory run: the listing of each pair that differs, a line "Only in DIR: NAME" for a
// name found on one side only, and a closing summary line (which a brief run leaves out); a
// run over a list of pairs has no names on one side only.
void RenderTextRunEntry(const RunStart& start, const RunEntry& entry, const Style& style,
                        std::string& out);
void RenderTextRunEnd(const RunStart& start, const RunSummary& summary, std::string& out);

}  // namespace picdiff
