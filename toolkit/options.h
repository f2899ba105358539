// The command line of the tools (picdump, picdiff), read as GNU getopt_long reads one: long
// options with their value after "=" or as the next argument, abbreviated to any prefix
// that names one option; short options bundled ("-qr"), their value attached ("-t5") or as
// the next argument; options anywhere among the operands; "--" ends the options; a lone "-"
// is an operand. Usage errors carry GNU's words, the same in every tool. Portable C++ of
// its own rather than the C library's getopt_long: the messages are the same on every
// system (BSD's differ), and a parse keeps no global state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

enum class Takes : std::uint8_t {
  kNothing,
  kValue,          // required: "--name=V", "--name V", "-xV" or "-x V"
  kOptionalValue,  // only attached: "--name=V" or "-xV"
};

// One option a tool takes. ID is the tool's own number for it; two entries with the same ID
// are spellings of one option (an abbreviation that fits both is then no ambiguity).
struct OptionSpec {
  std::string_view longName;  // without "--"; empty for a short option alone
  char shortName;             // 0 for none
  Takes takes;
  int id;
};

// An option as given: which one, and its value.
struct GivenOption {
  const OptionSpec* definition = nullptr;
  std::string_view value;
  bool hasValue = false;
};

struct CommandLine {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string_view> operands;
};

// Reads ARGS (the arguments after the program name) by TABLE into LINE. Returns false and
// sets ERROR to GNU's one-line message for the first usage error, without the program name:
// "unrecognized option '--foo'", "option '--co' is ambiguous; possibilities: '--color'
// '--count'", "option '--align' doesn't allow an argument", "option '--jobs' requires an
// argument", "invalid option -- 'x'", "option requires an argument -- 'j'". A typed text
// that could act on a terminal is shown escaped (TypedArgument).
bool ParseCommandLine(std::span<const OptionSpec> table, const std::vector<std::string_view>& args,
                      CommandLine& line, std::string& error);

// The name an option is known by in messages: "--name", or "-x" for a short option alone.
std::string OptionName(const OptionSpec& definition);

// "invalid argument 'V' for '--name' (EXPECTED)".
std::string InvalidArgument(const GivenOption& option, std::string_view expected);

// Reads TEXT as a whole number in decimal, with an optional sign, from LOW to HIGH.
bool ParseWholeNumber(std::string_view text, long long low, long long high, long long& value);

// The value of GIVEN as a whole number from LOW to HIGH, into VALUE. False with ERROR set to
// InvalidArgument's "(a whole number from LOW to HIGH)" otherwise.
bool ParseNumberArgument(const GivenOption& given, long long low, long long high, long long& value,
                         std::string& error);
template <typename Int>
bool ParseNumberArgument(const GivenOption& given, Int low, Int high, Int& value,
                         std::string& error) {
  long long number = 0;
  if (!ParseNumberArgument(given, low, high, number, error)) return false;
  value = static_cast<Int>(number);
  return true;
}

// The usage messages about operands: "missing operand", "missing operand after 'X'" (X the
// last operand given) and "extra operand 'X'".
std::string MissingOperand(const std::vector<std::string_view>& operands);
std::string ExtraOperand(std::string_view operand);

// What a tool writes on standard error for a usage error: "PROGRAM: ERROR" and the line
// "Try 'PROGRAM --help' for more information.".
std::string UsageMessage(std::string_view program, std::string_view error);

}  // namespace toolkit
