// Test-only: what a renderer of picdump hands to its output, collected into one text.
#pragma once

#include <string>
#include <string_view>

#include "picdump/output.h"

namespace picdump_test {

// Renders VALUE with RENDER into an Output whose sink collects every piece it passes on.
template <class Value>
std::string Rendered(void (&render)(const Value&, picdump::Output&), const Value& value) {
  std::string all;
  picdump::Output out([&all](std::string_view bytes) { all += bytes; });
  render(value, out);
  out.Finish();
  return all;
}

}  // namespace picdump_test
