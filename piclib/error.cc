// The reader's and the writer's exceptions, and the category of their error numbers.
#include "piclib/error.h"

#include <utility>

#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"

namespace piclib {
namespace {

// "FILE: record 7: MESSAGE" (WHERE "record", NUMBER 7), parts left out where they are empty.
std::string Describe(const std::string& file, const char* where, std::int32_t number,
                     const std::string& message) {
  // With neither a file nor a number there is nothing to put in front, so the message stands
  // alone, without a leading ": ".
  if (file.empty() && number == 0) return message;
  std::string text = file;
  // Records and rows count from 1, so 0 means the file as a whole and the middle part is dropped:
  // ("NEW.pic", "row", 3, "X") gives "NEW.pic: row 3: X", the same with 0 gives "NEW.pic: X".
  if (number > 0) {
    text += ": ";
    text += where;
    text += ' ';
    text += std::to_string(number);
  }
  text += ": ";
  text += message;
  return text;
}

// The numbers are the error trap's.
static_assert(static_cast<int>(ErrorCode::kIllegalFunctionCall) == errtrap::kIllegalFunctionCall);
// error.h spells the numbers out because it includes nothing of the project. These checks tie the
// two lists together: a number changed on one side stops the build instead of fetching another
// error's message. A new enumerator needs a line of its own here, as nothing notices a missing
// one.
static_assert(static_cast<int>(ErrorCode::kOverflow) == errtrap::kOverflow);
static_assert(static_cast<int>(ErrorCode::kOutOfMemory) == errtrap::kOutOfMemory);
static_assert(static_cast<int>(ErrorCode::kSubscriptOutOfRange) == errtrap::kSubscriptOutOfRange);
static_assert(static_cast<int>(ErrorCode::kOutOfStringSpace) == errtrap::kOutOfStringSpace);
static_assert(static_cast<int>(ErrorCode::kDeviceFault) == errtrap::kDeviceFault);
static_assert(static_cast<int>(ErrorCode::kFileNotFound) == errtrap::kFileNotFound);
static_assert(static_cast<int>(ErrorCode::kDeviceIoError) == errtrap::kDeviceIOError);
static_assert(static_cast<int>(ErrorCode::kDiskFull) == errtrap::kDiskFull);
static_assert(static_cast<int>(ErrorCode::kInputPastEndOfFile) == errtrap::kInputPastEndOfFile);
static_assert(static_cast<int>(ErrorCode::kBadFileName) == errtrap::kBadFileName);
static_assert(static_cast<int>(ErrorCode::kTooManyFiles) == errtrap::kTooManyFiles);
static_assert(static_cast<int>(ErrorCode::kDeviceUnavailable) == errtrap::kDeviceUnavailable);
static_assert(static_cast<int>(ErrorCode::kPermissionDenied) == errtrap::kPermissionDenied);
static_assert(static_cast<int>(ErrorCode::kDiskNotReady) == errtrap::kDiskNotReady);
static_assert(static_cast<int>(ErrorCode::kDiskMediaError) == errtrap::kDiskMediaError);
static_assert(static_cast<int>(ErrorCode::kPathFileAccessError) == errtrap::kPathFileAccessError);
static_assert(static_cast<int>(ErrorCode::kPathNotFound) == errtrap::kPathNotFound);

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "piclib"; }
  std::string message(int code) const override {
    return std::string(errtrap::ErrorMessage(static_cast<std::int16_t>(code)));
  }
};

}  // namespace

const std::error_category& ErrorCategory() noexcept {
  // Error categories compare by address, so every error code of the library must refer to this one
  // object.
  static const Category category;
  return category;
}

// Found by argument-dependent lookup when a std::error_code is built from an ErrorCode, which the
// is_error_code_enum specialization in error.h allows.
std::error_code make_error_code(ErrorCode code) noexcept {
  return {static_cast<int>(code), ErrorCategory()};
}

std::string ErrorMessage(ErrorCode code) {
  return ErrorCategory().message(static_cast<int>(code));
}

// WHAT is the full text that what() returns, MESSAGE the reason alone; both are kept, so that
// callers need not cut the reason out of the full text.
Error::Error(int code, std::string file, const std::string& what, std::string message)
    : std::runtime_error(what), code_(code), file_(std::move(file)), message_(std::move(message)) {}

// FILE is copied, not moved, into the base: Describe reads it in the same argument list, whose
// order of evaluation is not fixed.
ReadError::ReadError(int code, std::string file, std::int32_t record, const std::string& message)
    : Error(code, file, Describe(file, "record", record, message), message), record_(record) {}

WriteError::WriteError(int code, std::string file, std::int32_t row, const std::string& message)
    : Error(code, file, Describe(file, "row", row, message), message), row_(row) {}

}  // namespace piclib
