// The failures of the reader and the writer: one exception type each, both carrying the
// run-time error number of the error trap's table, and that table's numbers as an enum and a
// std::error_code category. Includes nothing of the project.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace piclib {

// The error numbers a read or a write may fail with, as the error trap numbers them.
enum class ErrorCode : int {
  kIllegalFunctionCall = 5,  // a blank continuation record; a row the format cannot hold
  kOverflow = 6,             // a count past 32767
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kOutOfStringSpace = 14,  // a text past 32767 bytes
  kDeviceFault = 25,       // EIO while writing
  kFileNotFound = 53,
  kDeviceIoError = 57,  // EIO while reading
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,  // no regular file, access refused, ...
  kPathNotFound = 76,
};

// The category of ErrorCode: name "piclib", messages those of the error trap ("File not
// found"). std::error_code{ErrorCode::kFileNotFound} == ErrorCode::kFileNotFound.
const std::error_category& ErrorCategory() noexcept;
std::error_code make_error_code(ErrorCode code) noexcept;

// The message of CODE, as what() ends with it.
std::string ErrorMessage(ErrorCode code);

// What ReadError and WriteError share: the number and the file. what() names the file and,
// where one is concerned, the record or row: "OLD.pic: record 7: Illegal function call".
class Error : public std::runtime_error {
 public:
  Error(int code, std::string file, const std::string& what, std::string message);
  // The run-time error number (53, 57, 64, ...).
  int code() const noexcept { return code_; }
  ErrorCode errorCode() const noexcept { return static_cast<ErrorCode>(code_); }
  const std::string& file() const noexcept { return file_; }
  // The last part of what(): the reason alone, without the file, record or row.
  const std::string& message() const noexcept { return message_; }

 private:
  int code_;
  std::string file_;
  std::string message_;
};

// A failure to read a picture file. code() is the run-time error number of the error trap's
// table (53 File not found, 57 Device I/O error, 64 Bad file name, 75 Path/File access error,
// 5 for a blank continuation record, 14 for a text past 32767 bytes, ...), so that a caller
// can tell "not found" from "disk full". MESSAGE is the last part of what() (the message of
// the code, as the reader raises it).
class ReadError : public Error {
 public:
  ReadError(int code, std::string file, std::int32_t record, const std::string& message);
  // The 1-based record concerned, 0 when the failure concerns the file as a whole.
  std::int32_t record() const noexcept { return record_; }

 private:
  std::int32_t record_;
};

// A drawing the writer refuses, or a failure to write its file. what() names the file, the
// row concerned where there is one, and the reason: "NEW.pic: row 3: a text element's text
// holds \"|\"", "NEW.pic: Disk full".
class WriteError : public Error {
 public:
  WriteError(int code, std::string file, std::int32_t row, const std::string& message);
  // The 1-based row concerned, 0 when the failure concerns the drawing or the file.
  std::int32_t row() const noexcept { return row_; }

 private:
  std::int32_t row_;
};

}  // namespace piclib

template <>
struct std::is_error_code_enum<piclib::ErrorCode> : std::true_type {};
