// Run-time errors: every failure of the system travels as a RunTimeError exception that
// carries its error number and where it arose. This header includes nothing of the project,
// so that the platform layer can raise errors without depending on the rest of errtrap.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace errtrap {

// The error numbers the system raises. Their message texts are in messages.h.
enum ErrorNumber : std::int16_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kOutOfStringSpace = 14,
  kDeviceFault = 25,
  kFileNotFound = 53,
  kDeviceIOError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The program part an error arose in. Errors start as the tool's; the guard around every
// public library procedure (trap.h) and the trap's own prompts (RunAsLibraryCode below) mark
// those that pass through library code.
enum class ProgramPart : std::uint8_t { kTool, kLibrary };

struct RunTimeError {
  std::int16_t number = 0;
  ProgramPart part = ProgramPart::kTool;
  std::uint16_t fileNumber = 0;  // a 16-bit hash of the raising source file's base name
  std::uint16_t line = 0;        // source line of the raise
};

// FNV-1a over the base name of a source path, folded to 16 bits.
constexpr std::uint16_t SourceFileNumber(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

// Where an error is raised. clang before 15 with libstdc++ has no std::source_location; the
// compiler's builtins give the same there.
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
struct SourceLocation {
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          std::uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

  const char* file_ = "";
  std::uint_least32_t line_ = 0;
};
#endif

// Throws a RunTimeError with the given number, located at the caller.
[[noreturn]] inline void RaiseError(std::int16_t number,
                                    SourceLocation where = SourceLocation::current()) {
  throw RunTimeError{number, ProgramPart::kTool, SourceFileNumber(where.file_name()),
                     static_cast<std::uint16_t>(where.line())};
}

// Runs BODY as library code: a run-time error that leaves it is marked as the library's and
// goes on its way.
template <class Body>
void RunAsLibraryCode(Body&& body) {
  try {
    body();
  } catch (RunTimeError& error) {
    error.part = ProgramPart::kLibrary;
    throw;
  }
}

}  // namespace errtrap
