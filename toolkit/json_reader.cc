// The strict JSON reader: one recursive descent over the text, failures as exceptions naming
// the offset.
#include "toolkit/json_reader.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace toolkit {
namespace {

// The outermost value counts as level 1, so 64 nested arrays pass and the 65th bracket fails.
constexpr int kDeepest = 64;
// The largest such number, 999999999999999999, is below the int64 limit of about 9.22e18, so the
// conversion in Number cannot overflow.
constexpr std::size_t kLongestNumber = 18;  // digits: every such number is exact in an int64

// Holds one position that moves forward through the text. Each parsing method starts at pos_ and
// leaves it just past what it read; the first error throws, so a reader that has failed is not
// used again. The text is only viewed and must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Json Whole() {
    // Value skips the space before itself but not after, so trailing space is dropped here before
    // the check for the end.
    Json value = Value();
    SkipSpace();
    if (pos_ != text_.size()) Fail("text after the JSON value");
    return value;
  }

 private:
  // Being noreturn lets callers go on after a failed check without a dummy result.
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(pos_));
  }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  // Reading through Peek turns a text that is cut off into an error instead of a read past its
  // end.
  char Peek() {
    if (pos_ >= text_.size()) Fail("unexpected end");
    return text_[pos_];
  }

  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  // substr stops at the end of the text, so a cut-off word such as "tru" compares unequal and
  // fails.
  void Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) Fail("bad literal");
    pos_ += word.size();
  }

  // Nested calls back here for each member and item, so depth_ counts the values now open. It is
  // not restored when an exception passes, which does no harm as the parse ends there.
  Json Value() {
    if (++depth_ > kDeepest) Fail("values nested too deep");
    Json value = Nested();
    --depth_;
    return value;
  }

  Json Nested() {
    SkipSpace();
    Json value;
    switch (Peek()) {
      case '{':
        value.type = Json::Type::kObject;
        ++pos_;
        SkipSpace();
        // An empty object is settled before the loop; inside it a name must follow, so a comma
        // before the closing brace fails in String.
        if (Peek() == '}') {
          ++pos_;
          return value;
        }
        for (;;) {
          SkipSpace();
          std::string key = String();
          SkipSpace();
          Expect(':');
          // Name and value are pushed in step to keep the two vectors parallel. A repeated name is
          // kept as well, and lookup by name then finds the first.
          value.names.push_back(std::move(key));
          value.values.push_back(Value());
          SkipSpace();
          if (Peek() == ',') {
            ++pos_;
            continue;
          }
          Expect('}');
          return value;
        }
      case '[':
        value.type = Json::Type::kArray;
        ++pos_;
        SkipSpace();
        if (Peek() == ']') {
          ++pos_;
          return value;
        }
        for (;;) {
          // After a comma another value is required: in "[1,]" the bracket reaches Number and
          // fails as a bad number.
          value.items.push_back(Value());
          SkipSpace();
          if (Peek() == ',') {
            ++pos_;
            continue;
          }
          Expect(']');
          return value;
        }
      case '"':
        value.type = Json::Type::kString;
        value.text = String();
        return value;
      case 't':
        Literal("true");
        value.type = Json::Type::kBool;
        value.boolean = true;
        return value;
      case 'f':
        Literal("false");
        value.type = Json::Type::kBool;
        return value;
      case 'n':
        Literal("null");
        // A new Json already has type kNull, so nothing needs to be set.
        return value;
      // Whatever starts no other kind of value comes here, and Number refuses it unless it is a
      // minus sign or a digit.
      default:
        value.type = Json::Type::kNumber;
        value.integer = Number();
        // The double may be rounded once the number passes 2^53; integer stays exact.
        value.number = static_cast<double>(value.integer);
        return value;
    }
  }

  std::int64_t Number() {
    std::size_t start = pos_;
    if (Peek() == '-') ++pos_;
    // A leading zero stands alone: for "01" the number ends after the 0, and the 1 left over is
    // refused by the caller.
    if (Peek() == '0') {
      ++pos_;
    } else if (Peek() >= '1' && Peek() <= '9') {
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    } else {
      Fail("bad number");
    }
    if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E'))
      Fail("a number that is not whole");
    // The sign is not counted as a digit, so "-123456789012345678" has 18 and passes.
    if (pos_ - start - (text_[start] == '-' ? 1 : 0) > kLongestNumber) Fail("a number too long");
    std::int64_t number = 0;
    std::from_chars(text_.data() + start, text_.data() + pos_, number);
    return number;
  }

  unsigned Hex4() {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = Peek();
      ++pos_;
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        Fail("bad \\u escape");
      }
    }
    return value;
  }

  // One UTF-8 sequence at the position, as a code point.
  unsigned CodePoint() {
    auto lead = static_cast<unsigned char>(Peek());
    ++pos_;
    if (lead < 0x80) return lead;
    // Counts the continuation bytes that the lead byte calls for. Bytes 0x80 to 0xC1 give -1: they
    // are continuation bytes or could only start an overlong pair.
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (more < 0 || lead > 0xF4) Fail("bad UTF-8 lead byte");
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // more bytes. For C3 A9, 3 shifted left by 6 and joined with 0x29 gives 0xE9.
    unsigned value = lead & (0x3Fu >> more);
    for (int i = 0; i < more; ++i) {
      auto next = static_cast<unsigned char>(Peek());
      if ((next & 0xC0) != 0x80) Fail("bad UTF-8 continuation byte");
      ++pos_;
      value = (value << 6) | (next & 0x3F);
    }
    // Two-byte sequences need no test here, as the lead bytes C0 and C1 were refused above.
    if ((more == 2 && value < 0x800) || (more == 3 && value < 0x10000)) Fail("overlong UTF-8");
    return value;
  }

  std::string String() {
    Expect('"');
    std::string bytes;
    for (;;) {
      auto c = static_cast<unsigned char>(Peek());
      unsigned code = 0;
      if (c == '"') {
        ++pos_;
        return bytes;
      }
      // Line breaks and tabs must be written as escapes; 0x7F and above pass this test.
      if (c < 0x20) Fail("raw control byte in a string");
      if (c == '\\') {
        ++pos_;
        char e = Peek();
        ++pos_;
        switch (e) {
          case '"':
          case '\\':
          case '/':
            code = static_cast<unsigned char>(e);
            break;
          case 'b':
            code = '\b';
            break;
          case 'f':
            code = '\f';
            break;
          case 'n':
            code = '\n';
            break;
          case 'r':
            code = '\r';
            break;
          case 't':
            code = '\t';
            break;
          case 'u':
            code = Hex4();
            break;
          default:
            Fail("bad escape");
        }
      } else {
        code = CodePoint();
      }
      // A larger value would lose its high bits in the cast below and turn into some other byte.
      if (code > 0xFF) Fail("code point above U+00FF");
      bytes.push_back(static_cast<char>(code));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

// Searches from the front, in time linear in the number of members. The reference points into this
// object and lasts no longer than it.
const Json& Json::operator[](std::string_view key) const {
  if (type != Type::kObject) throw std::runtime_error("JSON: not an object");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == key) return values[i];
  }
  throw std::runtime_error("JSON: no member " + std::string(key));
}

// Unlike the lookup by name, this answers false for a value that is no object instead of throwing.
bool Json::Has(std::string_view key) const {
  if (type != Type::kObject) return false;
  for (const std::string& name : names) {
    if (name == key) return true;
  }
  return false;
}

const Json& Json::operator[](std::size_t i) const {
  if (type != Type::kArray) throw std::runtime_error("JSON: not an array");
  if (i >= items.size()) throw std::runtime_error("JSON: index past the end");
  return items[i];
}

std::size_t Json::Size() const {
  if (type != Type::kArray) throw std::runtime_error("JSON: not an array");
  return items.size();
}

std::int64_t Json::Int() const {
  if (type != Type::kNumber) throw std::runtime_error("JSON: not a number");
  return integer;
}

const std::string& Json::Text() const {
  if (type != Type::kString) throw std::runtime_error("JSON: not a string");
  return text;
}

bool Json::Bool() const {
  if (type != Type::kBool) throw std::runtime_error("JSON: not a boolean");
  return boolean;
}

std::vector<std::int64_t> Json::Ints() const {
  std::vector<std::int64_t> values;
  // Size throws for anything but an array, even before the first item, and Int throws at the first
  // item that is not a number.
  for (std::size_t i = 0; i < Size(); ++i) values.push_back(items[i].Int());
  return values;
}

Json ParseJson(std::string_view text) {
  return Reader(text).Whole();
}

}  // namespace toolkit
