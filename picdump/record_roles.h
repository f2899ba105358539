// The names both of picdump's outputs give the roles of records.
#pragma once

#include <string_view>

#include "piclib/record_walk.h"

namespace picdump {

// "header", "element" or "continuation".
constexpr std::string_view RecordRoleName(piclib::RecordRole role) {
  switch (role) {
    case piclib::RecordRole::kHeader:
      return "header";
    case piclib::RecordRole::kElement:
      return "element";
    case piclib::RecordRole::kContinuation:
      return "continuation";
  }
  return "";
}

}  // namespace picdump
