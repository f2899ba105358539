// picdump's text output: one text per mode, built in memory and written in one go.
#pragma once

#include <string>

#include "picdump/drawing_dump.h"
#include "picdump/entry_layout.h"
#include "picdump/record_walk.h"

namespace picdump {

// Each appends the whole dump to OUT; every line ends in "\n". Texts are quoted and
// escaped as AppendQuotedText does.
void RenderDrawingText(const DrawingDump& dump, std::string& out);
void RenderRecordsText(const RecordWalk& walk, std::string& out);
void RenderEntriesText(const EntryLayout& layout, std::string& out);

}  // namespace picdump
