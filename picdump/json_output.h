// picdump's JSON output: one JSON document per run, laid out one array item per line and
// produced piece by piece into an Output. The schema is documented in picdump(1). Texts are
// JSON strings in which each byte is the code point of the same value.
#pragma once

#include <string>

#include "picdump/entry_layout.h"
#include "piclib/pic_record.h"
#include "piclib/reader.h"
#include "piclib/record_walk.h"
#include "toolkit/output.h"

namespace picdump {

// Each produces one JSON document, ending in "\n", passing the output on after every row.
void RenderDrawingJson(const piclib::Drawing& drawing, toolkit::Output& out);
void RenderEntriesJson(const EntryLayout& layout, toolkit::Output& out);

// The JSON of the records, as the records are walked: the head of FILE once its header record
// is read, each record (the header record, which a walk visits first, opens the array), and
// the end once the walk is over.
void AppendRecordsHeadJson(const std::string& file, const piclib::DrawingHeader& header,
                           std::string& out);
void AppendRecordJson(const piclib::WalkedRecord& record, std::string& out);
void AppendRecordsEndJson(const piclib::RecordWalk& walk, std::string& out);

}  // namespace picdump
