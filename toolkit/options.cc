/*
 * Splits a tool's arguments into options and operands by a table of the options it takes, and
 * words the usage errors. ParseCommandLine walks the arguments and hands each option to ReadLong
 * or ReadShort, which look it up, take its value and may move the shared index past the next
 * argument. Values are kept as text; a tool turns them into numbers afterwards with
 * ParseNumberArgument. Errors come back as a false result and a message, not as exceptions.
 */
#include "toolkit/options.h"

#include <charconv>

#include "toolkit/escape.h"

namespace toolkit {
namespace {

// The long option that NAME (what follows "--", up to any "=") names: the one spelt so, or
// else the only one that NAME begins (options of one ID count once). Null with ERROR set
// when none or several fit; ARG is the whole argument, for the message.
const OptionSpec* FindLong(std::span<const OptionSpec> table, std::string_view name,
                           std::string_view arg, std::string& error) {
  const OptionSpec* found = nullptr;
  bool ambiguous = false;
  for (const OptionSpec& definition : table) {
    if (definition.longName.empty()) continue;
    // An exact name returns at once, even if earlier entries already made the prefix ambiguous, so
    // an option stays reachable when its name begins a longer one.
    if (definition.longName == name) return &definition;
    if (!definition.longName.starts_with(name)) continue;
    if (found == nullptr) {
      found = &definition;
    } else if (found->id != definition.id) {
      ambiguous = true;
    }
  }
  if (found == nullptr) {
    error = "unrecognized option " + TypedArgument(arg);
    return nullptr;
  }
  // The table is read again so that the message lists every spelling that fits, in table order. An
  // empty name, as in "--=x", begins every long option and so usually ends here.
  if (ambiguous) {
    error = "option " + TypedArgument(arg) + " is ambiguous; possibilities:";
    for (const OptionSpec& definition : table) {
      if (!definition.longName.empty() && definition.longName.starts_with(name))
        error += " '--" + std::string(definition.longName) + "'";
    }
    return nullptr;
  }
  return found;
}

const OptionSpec* FindShort(std::span<const OptionSpec> table, char name) {
  for (const OptionSpec& definition : table) {
    // An entry without a short name holds 0; the first test keeps a zero byte in an argument from
    // matching it.
    if (definition.shortName != 0 && definition.shortName == name) return &definition;
  }
  return nullptr;
}

// "--name", "--name=value" or "--name value" at ARGS[I]; I moves past a value taken from
// the next argument.
bool ReadLong(std::span<const OptionSpec> table, const std::vector<std::string_view>& args,
              std::size_t& i, CommandLine& line, std::string& error) {
  const std::string_view arg = args[i];
  const std::string_view body = arg.substr(2);
  const std::size_t equals = body.find('=');
  // Without "=", equals is npos and substr gives the whole body as the name.
  const OptionSpec* definition = FindLong(table, body.substr(0, equals), arg, error);
  if (definition == nullptr) return false;
  // hasValue tells "--color=", an empty value, from "--color", no value at all.
  GivenOption given{definition, {}, equals != std::string_view::npos};
  if (given.hasValue) given.value = body.substr(equals + 1);
  // Messages from here on give the full name from the table: "--qu=yes" is reported as '--quiet'.
  const std::string name = "'--" + std::string(definition->longName) + "'";
  if (definition->takes == Takes::kNothing && given.hasValue) {
    error = "option " + name + " doesn't allow an argument";
    return false;
  }
  if (definition->takes == Takes::kValue && !given.hasValue) {
    if (i + 1 == args.size()) {
      error = "option " + name + " requires an argument";
      return false;
    }
    // The next argument is taken whatever it looks like, so "--label -q" makes "-q" the label.
    // Moving i keeps the caller from reading it again as an option.
    given.value = args[++i];
    given.hasValue = true;
  }
  line.options.push_back(given);
  return true;
}

// A bundle of short options at ARGS[I]: "-qr", "-t5", "-t 5".
bool ReadShort(std::span<const OptionSpec> table, const std::vector<std::string_view>& args,
               std::size_t& i, CommandLine& line, std::string& error) {
  const std::string_view arg = args[i];
  for (std::size_t k = 1; k < arg.size(); ++k) {
    const OptionSpec* definition = FindShort(table, arg[k]);
    if (definition == nullptr) {
      error = "invalid option -- " + TypedArgument(arg.substr(k, 1));
      return false;
    }
    GivenOption given{definition, {}, false};
    if (definition->takes != Takes::kNothing) {
      // The rest of the bundle is the value: in "-qc7", q is recorded first, then c takes "7". An
      // optional value with nothing attached stays unset and leaves the next argument alone.
      if (k + 1 < arg.size()) {
        given.value = arg.substr(k + 1);
        given.hasValue = true;
      } else if (definition->takes == Takes::kValue) {
        if (i + 1 == args.size()) {
          error = "option requires an argument -- " + TypedArgument(arg.substr(k, 1));
          return false;
        }
        given.value = args[++i];
        given.hasValue = true;
      }
      // The value used up the bundle, so this ends the loop once the option is recorded.
      k = arg.size();
    }
    line.options.push_back(given);
  }
  return true;
}

}  // namespace

bool ParseCommandLine(std::span<const OptionSpec> table, const std::vector<std::string_view>& args,
                      CommandLine& line, std::string& error) {
  // Drops what an earlier parse left. The new entries point into the table and the texts behind
  // args, so both must outlive line. After a failure, line may hold the options read before the
  // error.
  line = CommandLine{};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The length test makes an empty argument and a lone "-" operands; it also comes before
    // front(), which needs a character.
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      line.operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg.starts_with("--")) {
      if (!ReadLong(table, args, i, line, error)) return false;
    } else if (!ReadShort(table, args, i, line, error)) {
      return false;
    }
  }
  return true;
}

std::string OptionName(const OptionSpec& definition) {
  // The braces build a string of two characters, the dash and the letter.
  if (definition.longName.empty()) return std::string{'-', definition.shortName};
  return "--" + std::string(definition.longName);
}

std::string InvalidArgument(const GivenOption& option, std::string_view expected) {
  return "invalid argument " + TypedArgument(option.value) + " for '" +
         OptionName(*option.definition) + "' (" + std::string(expected) + ")";
}

bool ParseWholeNumber(std::string_view text, long long low, long long high, long long& value) {
  std::string_view digits = text;
  // from_chars takes a minus sign but no plus sign.
  if (digits.starts_with('+')) {
    digits.remove_prefix(1);
    // Without this test "+-1" would pass as -1, since from_chars accepts the minus sign left
    // behind.
    if (digits.starts_with('-')) return false;
  }
  long long number = 0;
  auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The end must be reached as well, because from_chars stops quietly at the first other
  // character: "1.5" would read as 1. A number too large for long long fails through status.
  if (digits.empty() || status != std::errc() || end != digits.data() + digits.size()) return false;
  if (number < low || number > high) return false;
  // Set only on success, so after a false result the caller's value is unchanged.
  value = number;
  return true;
}

bool ParseNumberArgument(const GivenOption& given, long long low, long long high, long long& value,
                         std::string& error) {
  if (ParseWholeNumber(given.value, low, high, value)) return true;
  error = InvalidArgument(
      given, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return false;
}

std::string MissingOperand(const std::vector<std::string_view>& operands) {
  if (operands.empty()) return "missing operand";
  return "missing operand after " + TypedArgument(operands.back());
}

std::string ExtraOperand(std::string_view operand) {
  return "extra operand " + TypedArgument(operand);
}

std::string UsageMessage(std::string_view program, std::string_view error) {
  const std::string name(program);
  return name + ": " + std::string(error) + "\nTry '" + name + " --help' for more information.\n";
}

}  // namespace toolkit
