// How the tools word a picture file that could not be read, one form for picdump and
// picdiff: "NAME: record N: message", the record only where one is concerned; and a file
// that holds fewer records than the load reads.
#pragma once

#include <string>

#include "piclib/reader.h"

namespace toolkit {

// ERROR's text with its file name shown as ShownName shows it: "OLD.pic: File not found",
// "plan.pic: record 7: Illegal function call".
std::string ReadProblem(const piclib::ReadError& error);

// What DRAWING's file lacks, as the tools say it: "the header gives N elements, the file
// holds M records" (M the whole records after the header), or empty when the file holds
// every record the load read whole.
std::string ShortFileProblem(const piclib::Drawing& drawing);

}  // namespace toolkit
