// Test-only: what a renderer of picdump hands to its output, collected into one text.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/output.h"

namespace picdump_test {

// Renders VALUE with RENDER into an Output whose sink collects every piece it passes on.
template <class Value>
std::string Rendered(void (&render)(const Value&, toolkit::Output&), const Value& value) {
  std::string all;
  toolkit::Output out([&all](std::string_view bytes) { all += bytes; });
  render(value, out);
  out.Finish();
  return all;
}

}  // namespace picdump_test
