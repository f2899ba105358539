// The JSON format (schema in picdiff(1)): one JSON value per run in the tools' one layout
// (toolkit/json.h): the differences of two files, or the entries of a directory run, one
// item per line; an element is picdump's row object. Texts and file names are JSON strings
// in which each byte is the code point of the same value, as picdump writes them.
#pragma once

#include <string>

#include "picdiff/render.h"

namespace picdiff {

// The JSON of one comparison, ending in "\n".
void RenderJsonComparison(const Comparison& comparison, std::string& out);

// A directory run: the start of its JSON object, one item of its "entries" array per entry,
// and the rest of the object with the summary.
void RenderJsonRunStart(const RunStart& start, std::string& out);
void RenderJsonRunEntry(const RunStart& start, const RunEntry& entry, bool first, std::string& out);
void RenderJsonRunEnd(const RunSummary& summary, std::string& out);

// JSON Lines (--format jsonl): one whole JSON document per line, so that the output of runs
// over parts of a list can be joined by concatenation. A directory run's entry is
// {"tool":"picdiff","mode":"entry", and the members of its item of "entries"}; a listed
// pair, or two files, {"tool":"picdiff","mode":"pair","old":NAME,"new":NAME,"status":...,
// and "comparison" or "file" and "message"}.
void RenderJsonLine(const RunStart& start, const RunEntry& entry, std::string& out);
void RenderJsonLineComparison(const Comparison& comparison, std::string& out);

}  // namespace picdiff
