// Test-only: the tools' tests read their JSON output back with the toolkit's strict reader.
#pragma once

#include "toolkit/json_reader.h"

namespace toolkit_test {

using toolkit::Json;
using toolkit::ParseJson;

}  // namespace toolkit_test
