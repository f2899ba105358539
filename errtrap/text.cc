// The shared text helpers: trimming, appending within the text limit, comparing, integer
// texts and the numeric value of a text.
#include "errtrap/text.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "errtrap/run_time_error.h"

namespace errtrap {
namespace {

// Characters that the numeric value skips wherever they stand.
bool IgnoredInNumber(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The character at or after POS that is not skipped, with POS moved onto it; -1 at the end.
int PeekNumberChar(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IgnoredInNumber(text[pos])) ++pos;
  return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1;
}

bool IsDecimalDigit(int c) {
  return c >= '0' && c <= '9';
}

// The value of C as a digit of any radix up to 16, or 16 when it is none.
unsigned DigitValue(int c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return 16;
}

// Hexadecimal or octal digits from POS. A value that fits 16 bits is read as a signed
// 16-bit word (&HFFFF is -1), a larger one as a signed 32-bit word; past 32 bits the value
// has no integer form and raises Overflow.
double RadixValue(std::string_view text, std::size_t& pos, unsigned radix) {
  std::uint64_t value = 0;
  for (int c = PeekNumberChar(text, pos); c >= 0; c = PeekNumberChar(text, pos)) {
    unsigned digit = DigitValue(c);
    if (digit >= radix) break;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFu) RaiseError(kOverflow);
    ++pos;
  }
  if (value <= 0xFFFFu) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// More significant digits than a double can need to round correctly (at most 767 decide a
// tie); the digits dropped past them only count as "something nonzero follows".
constexpr std::size_t kKeptDigits = 800;
// Decimal exponents past these give infinity or zero whatever the digits are.
constexpr std::int64_t kExponentLimit = 400;

// A decimal number from POS: optional sign, digits, fraction, exponent (E or D, either
// case, optional sign). Rounded once, to nearest, from the digits as written.
double DecimalValue(std::string_view text, std::size_t& pos) {
  // The digits are kept as 0.d1d2d3... x 10^exponent, leading zeros dropped, in the form
  // that from_chars reads without any locale: "0.<digits>[1]e<exponent>".
  std::array<char, kKeptDigits + 32> buffer{'0', '.'};
  char* const digits = buffer.data() + 2;
  std::size_t kept = 0;
  bool droppedNonzero = false;
  bool anyDigit = false;
  std::int64_t exponent = 0;
  auto takeDigit = [&](int c, bool beforePoint) {
    anyDigit = true;
    if (kept == 0 && c == '0') {
      if (!beforePoint) --exponent;
      return;
    }
    if (beforePoint) ++exponent;
    if (kept < kKeptDigits) {
      digits[kept++] = static_cast<char>(c);
    } else if (c != '0') {
      droppedNonzero = true;
    }
  };

  bool negative = false;
  int c = PeekNumberChar(text, pos);
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++pos;
    c = PeekNumberChar(text, pos);
  }
  for (; IsDecimalDigit(c); c = PeekNumberChar(text, pos)) {
    takeDigit(c, true);
    ++pos;
  }
  if (c == '.') {
    ++pos;
    for (c = PeekNumberChar(text, pos); IsDecimalDigit(c); c = PeekNumberChar(text, pos)) {
      takeDigit(c, false);
      ++pos;
    }
  }
  if (!anyDigit) return 0.0;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++pos;
    bool negativeExponent = false;
    c = PeekNumberChar(text, pos);
    if (c == '+' || c == '-') {
      negativeExponent = c == '-';
      ++pos;
      c = PeekNumberChar(text, pos);
    }
    std::int64_t written = 0;
    for (; IsDecimalDigit(c); c = PeekNumberChar(text, pos)) {
      // Saturates far beyond kExponentLimit, so no digit string can overflow it.
      if (written < 1'000'000) written = written * 10 + (c - '0');
      ++pos;
    }
    exponent += negativeExponent ? -written : written;
  }
  if (kept == 0) return 0.0;

  double magnitude;
  if (exponent > kExponentLimit) {
    magnitude = std::numeric_limits<double>::infinity();
  } else if (exponent < -kExponentLimit) {
    magnitude = 0.0;
  } else {
    char* out = digits + kept;
    if (droppedNonzero) *out++ = '1';
    *out++ = 'e';
    out = std::to_chars(out, buffer.data() + buffer.size(), exponent).ptr;
    auto [end, error] = std::from_chars(buffer.data(), out, magnitude);
    (void)end;
    if (error == std::errc::result_out_of_range) {
      magnitude = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  if (magnitude == 0.0) return 0.0;
  return negative ? -magnitude : magnitude;
}

// The longest integer text and its blank: "-32768 ".
constexpr std::size_t kLongestItem = 7;

// Writes the integer text of VALUE, and a blank after it when BLANKAFTER, at AT (room for
// kLongestItem bytes); returns the end of what it wrote.
char* PutIntegerItem(char* at, std::int16_t value, bool blankAfter) {
  int wide = value;
  unsigned magnitude = static_cast<unsigned>(wide < 0 ? -wide : wide);
  *at = wide < 0 ? '-' : ' ';
  char* end = std::to_chars(at + 1, at + kLongestItem, magnitude).ptr;
  if (blankAfter) *end++ = ' ';
  return end;
}

// Appends the integer text of VALUE, and a blank after it when BLANKAFTER, in one append.
void AppendIntegerItem(std::string& out, std::int16_t value, bool blankAfter) {
  std::array<char, kLongestItem> item;
  char* end = PutIntegerItem(item.data(), value, blankAfter);
  AppendText(out, std::string_view(item.data(), static_cast<std::size_t>(end - item.data())));
}

}  // namespace

void TrimTrailingBlanks(std::string_view& text) {
  std::size_t last = text.find_last_not_of(' ');
  text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

void TrimTrailingBlanks(std::string& text) {
  std::size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
}

void AppendText(std::string& text, std::string_view more) {
  if (more.size() > kMaxTextLength || text.size() > kMaxTextLength - more.size()) {
    RaiseError(kOutOfStringSpace);
  }
  text.append(more);
}

int CompareTexts(const std::string& a, const std::string& b) {
  std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
  // memcmp compares as unsigned bytes.
  int order = shorter == 0 ? 0 : std::memcmp(a.data(), b.data(), shorter);
  if (order != 0) return order < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void AppendIntegerText(std::string& out, const std::int16_t& value) {
  AppendIntegerItem(out, value, false);
}

void AppendNumberItem(std::string& out, const std::int16_t& value) {
  AppendIntegerItem(out, value, true);
}

void AppendNumberItems(std::string& out, std::span<const std::int16_t> values) {
  // A row's eight words are put together on the stack.
  std::array<char, 8 * kLongestItem> row;
  std::string longer;
  char* items = row.data();
  if (values.size() > 8) {
    longer.resize(values.size() * kLongestItem);
    items = longer.data();
  }
  char* end = items;
  for (std::int16_t value : values) end = PutIntegerItem(end, value, true);
  AppendText(out, std::string_view(items, static_cast<std::size_t>(end - items)));
}

void NumericValue(const std::string& text, double& value) {
  std::size_t pos = 0;
  if (PeekNumberChar(text, pos) == '&') {
    ++pos;
    int c = PeekNumberChar(text, pos);
    if (c == 'H' || c == 'h') {
      ++pos;
      value = RadixValue(text, pos, 16);
      return;
    }
    if (c == 'O' || c == 'o') ++pos;
    value = RadixValue(text, pos, 8);
    return;
  }
  value = DecimalValue(text, pos);
}

}  // namespace errtrap
