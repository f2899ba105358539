// How the tools word a picture file that could not be read: one form for picdump and
// picdiff, "NAME: record N: message", the record only where one is concerned.
#pragma once

#include <string>

#include "piclib/reader.h"

namespace toolkit {

// ERROR's text with its file name shown as ShownName shows it: "OLD.pic: File not found",
// "plan.pic: record 7: Illegal function call".
std::string ReadProblem(const piclib::ReadError& error);

}  // namespace toolkit
