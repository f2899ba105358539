// File services: picture files read by record (picture_file.cc), and the report file appended
// to in one write (report_file.cc).
// Names go through the DOS name rules of dos_names.h. Every failure raises a run-time error
// (errtrap/run_time_error.h) whose number comes from the errno table (errno_map.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kRecordBytes = 16;
// The extension of a picture file's name after the drawing or entry name.
inline constexpr std::string_view kPicExtension = ".pic";
using RecordBytes = std::array<unsigned char, kRecordBytes>;

// A picture file opened by OpenPictureFile. A plain handle: the platform owns the
// descriptor and the read buffer, and EndProgram closes whatever is still open.
struct PictureFile {
  int slot = -1;
};

// Opens NAME for reading and writing, falling back to reading only when writing is
// refused; a missing file is created empty. A name that is not a regular file (a directory,
// a device, a FIFO: opened without blocking) raises 75. An existing file is opened at once;
// the name rules and case-insensitive lookup cost nothing when the exact name exists.
// Raises 64 for a refused name, 76 for a missing directory, 53 when a missing file can be
// neither created nor found, else the errno table's number. A handle that still holds an
// open file has that file closed first. At most 8 picture files are open at once (75 past
// that).
void OpenPictureFile(const std::string& name, PictureFile& file);

// Reads record NUMBER (1-based; bytes 16(n-1) to 16n-1) into BYTES. Bytes past the end of
// the file read as 0. Sets WHOLE to whether the file held the whole record. Reads are
// buffered: a file is read with a few system calls, not one per record. Raises 5 (Illegal
// function call) for a handle without an open file or a NUMBER below 1. BYTES and WHOLE
// change only when the read succeeds.
void ReadPictureRecord(PictureFile& file, std::int32_t number, RecordBytes& bytes, bool& whole);

// The records from NUMBER on that the read buffer of FILE holds whole, as their bytes (a
// multiple of kRecordBytes): each is what ReadPictureRecord of its number would read now, so
// that a caller reading in order pays no call a record. Empty when the buffer does not hold
// record NUMBER, for a handle without an open file, and while a fault of the test seam is
// armed (every read then goes through ReadPictureRecord). Valid until the next call on FILE.
std::span<const unsigned char> BufferedPictureRecords(const PictureFile& file, std::int32_t number);

// Closes FILE and resets its handle, also when the close reports an error. Closing a handle
// without an open file does nothing.
void ClosePictureFile(PictureFile& file);

// Tells whether NAME (DOS name rules) names an existing file, without creating anything.
// Raises like the open for a refused name (64) or a missing directory (76).
void PictureFileExists(const std::string& name, bool& exists);

// The report file. OpenReportFile finds where new lines begin (the end of the file, or the
// first 0x1A among its last 128 bytes that no line end follows) and creates a missing file.
// A regular report is locked (an exclusive fcntl record lock) from before that search until
// it is closed or discarded: a run whose report another run holds waits for it. Where the
// file system keeps no locks (ENOLCK) the run goes on without one.
// AppendReport collects text in memory. CloseReportFile writes it in one write over the mark
// and what followed it (cutting the file at the mark first when the text is shorter than
// what it replaces, so that a kill between the two calls leaves no old bytes behind new
// ones); when that write or the close fails, the file is put back exactly as
// it was (length and bytes from the mark on) before the run-time error is raised. Every
// signal that can be blocked waits from the first change to the file until it is whole or put
// back, and then takes effect. Text of 64 KiB or more, whose write a kill could cut between two
// pages of the file, is written (or put back) by a child process in a process group of its
// own, which a kill of the program or its group does not reach. A report
// still open when the program ends is discarded: the file keeps its earlier content. The
// report may be a character device or FIFO (the lines are written as a stream; nothing to put
// back; a FIFO that nobody reads raises 68); a directory or another kind of file raises 75.
// Only one report is open at a time: opening another, or appending with none open, raises 5
// (Illegal function call).
// CloseReportFile with no report open does nothing; after it raises, the report is closed all the
// same.
void OpenReportFile(const std::string& name);
void AppendReport(std::string_view text);
void CloseReportFile();

// Closes every open picture file.
void CloseAllPictureFiles();
// Discards an unclosed report: the file keeps its earlier content.
void DiscardReport();

// Closes every open picture file and discards an unclosed report. Used by EndProgram.
inline void CloseAllFiles() {
  CloseAllPictureFiles();
  DiscardReport();
}

}  // namespace platform
