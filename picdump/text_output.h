// picdump's text output, one text per mode, produced piece by piece into an Output so that it
// goes out as it is made.
#pragma once

#include <string>

#include "picdump/entry_layout.h"
#include "piclib/pic_record.h"
#include "piclib/reader.h"
#include "piclib/record_walk.h"
#include "toolkit/output.h"

namespace picdump {

// Every line ends in "\n"; texts are quoted and escaped as AppendQuotedText does, file names
// shown as ShownName shows them. The renderers of whole dumps pass the output on after every
// row.
void RenderDrawingText(const piclib::Drawing& drawing, toolkit::Output& out);
// The drawing view without its file line, for git's textconv: the name of the file git hands
// over is a temporary one, which would make every diff of a drawing differ in that line.
void RenderDrawingTextConv(const piclib::Drawing& drawing, toolkit::Output& out);
void RenderEntriesText(const EntryLayout& layout, toolkit::Output& out);

// The records, as they are walked: the head of FILE once its header record is read, each
// record, and the end once the walk is over.
void AppendRecordsHeadText(const std::string& file, const piclib::PicHeader& header,
                           std::string& out);
void AppendRecordText(const piclib::WalkedRecord& record, std::string& out);
void AppendRecordsEndText(const piclib::RecordWalk& walk, std::string& out);

}  // namespace picdump
