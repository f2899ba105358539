// picdump's JSON output: one JSON document per run, laid out one array item per line. The
// schema is documented in picdump(1). Texts are JSON strings in which each byte is the
// code point of the same value.
#pragma once

#include <string>

#include "picdump/drawing_dump.h"
#include "picdump/entry_layout.h"
#include "picdump/record_walk.h"

namespace picdump {

// Each appends one JSON document, ending in "\n", to OUT.
void RenderDrawingJson(const DrawingDump& dump, std::string& out);
void RenderRecordsJson(const RecordWalk& walk, std::string& out);
void RenderEntriesJson(const EntryLayout& layout, std::string& out);

}  // namespace picdump
