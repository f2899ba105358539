// Shared by the fuzz targets: the bytes of one input read as fields, tables filled with values
// of their own, and one run of a program body in a private working directory with the console
// on files, the library-wide state reset and every way out of the body ending in
// errtrap::RunProgram, so that an orderly end of the program is no crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "piclib/element_table.h"

namespace fuzz {

// Reads the fields of one input front to back. Past the end every field reads as 0.
class InputBytes {
 public:
  InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Two bytes, low byte first.
  std::int16_t Word() {
    const unsigned low = Byte();
    const unsigned high = Byte();
    return static_cast<std::int16_t>(low | (high << 8));
  }
  // At most LENGTH of the bytes not read yet.
  std::string_view Take(std::size_t length) {
    const std::size_t taken = length < size_ - pos_ ? length : size_ - pos_;
    std::string_view bytes(reinterpret_cast<const char*>(data_) + pos_, taken);
    pos_ += taken;
    return bytes;
  }
  std::string_view Rest() { return Take(size_ - pos_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// One run of a target. While it lives the current directory is the process's private
// working directory (made once, removed at exit), which is empty when the run begins, and the
// library-wide state (trap, library, injected faults) is as at program start. On destruction
// it removes whatever the run left in the directory, hands the console back to the standard
// descriptors, returns to the directory it started in and fails the run when a descriptor
// opened during the run is still open.
class Run {
 public:
  Run();
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Where the console's output goes.
  enum class Output {
    kDiscarded,  // /dev/null
    kFailing,    // /dev/full: every console write fails
    kKept,       // a file of the run, read back by ConsoleOutput
  };

  // Starts the console with a file holding REPLIES as its input and OUTPUT as its output.
  void StartConsole(std::string_view replies, Output output = Output::kDiscarded);
  // The console's input descriptor (-1 before StartConsole).
  int ConsoleInput() const { return inFd_; }
  // Everything written to a kept console output so far.
  std::string ConsoleOutput() const;
  std::size_t ConsoleOutputSize() const;

  // Runs BODY as a program: inside errtrap::RunProgram, which writes the default error
  // report for a run-time error and catches the program end.
  void Execute(const std::function<void()>& body);

 private:
  int inFd_ = -1;
  int outFd_ = -1;
};

// Gives every cell and every text of TABLE and TEXTS a value of its own, so that a check
// after a load can tell each one the load wrote from each it left.
void FillWithOwnValues(piclib::IntegerMatrix& table, piclib::TextColumn& texts);

// The bytes of a picture file made of BYTES followed by REPEATS more copies (at most 4096) of
// its last record (its last 16 bytes, or all of it when shorter), so that a short input can
// stand for a long file: many elements, or a text over thousands of continuation records.
std::string RepeatLastRecord(std::string_view bytes, std::uint16_t repeats);

// The picture file of an input laid out as fuzz_load_drawing's and read by the targets that
// reuse its seeds without its load options: a flag byte (bit 0: two words follow, read and
// not used; bit 2: the repeat count of the last record follows, for RepeatLastRecord), then
// the file's bytes.
std::string DrawingFileBytes(InputBytes& input);

// Writes BYTES to NAME in the current directory, replacing it.
void WriteFile(const std::string& name, std::string_view bytes);
// The whole content of NAME in the current directory; empty when there is none.
std::string ReadFile(const std::string& name);

// Reports a broken expectation on standard error and aborts, which the fuzzer records as a
// crash with the input that caused it.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzz
