// A small strict JSON reader for the tools' own JSON: what picmake builds a drawing from, and
// what the tests read the tools' output back with. Strings come back as bytes, one per code
// point, so a code point above U+00FF is an error: the tools write each byte of a text as the
// code point of the same value. Numbers are whole numbers of at most 18 digits; values nest
// at most 64 deep, so that no input can exhaust the stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

struct Json {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  double number = 0;
  std::int64_t integer = 0;  // the number, exactly
  std::string text;
  std::vector<Json> items;
  // An object's members: names[i] is the name of values[i]. Two vectors rather than one of
  // pairs, as a pair with the incomplete Json is refused by clang with libstdc++.
  std::vector<std::string> names;
  std::vector<Json> values;

  bool IsNull() const { return type == Type::kNull; }
  // Member KEY of an object; throws when this is no object or has no such member.
  const Json& operator[](std::string_view key) const;
  bool Has(std::string_view key) const;
  // Item I of an array; throws when this is no array or I is past its end.
  const Json& operator[](std::size_t i) const;
  std::size_t Size() const;  // items of an array
  // The value as an integer, a text or a flag; throws for another type.
  std::int64_t Int() const;
  const std::string& Text() const;
  bool Bool() const;
  // The integers of an array of numbers.
  std::vector<std::int64_t> Ints() const;
  // The same value: the same type and content, members in the same order.
  bool operator==(const Json& other) const = default;
};

// Reads TEXT, which must hold exactly one JSON value (white space around it allowed).
// Throws std::runtime_error on anything that is not strict JSON.
Json ParseJson(std::string_view text);

}  // namespace toolkit
