// Test-only: runs a built program as an unprivileged user, for the behaviour that only shows
// when the file system refuses access (root may read and write any file).
#pragma once

#include <string>
#include <vector>

#include "testing/run_program.h"

namespace fixture {

// The user and group the program runs as when the test runs as root.
inline constexpr unsigned kNobody = 65534;

// Runs PROGRAM with ARGS in DIR like RunProgram, as user and group kNobody without
// supplementary groups when the test runs as root, else as the test's own user. Returns
// false, with WHYNOT saying why, when the privileges cannot be dropped or the program or
// DIR cannot be reached by the unprivileged user.
bool RunUnprivileged(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, const std::string& input, ProgramResult& result,
                     std::string& whyNot);

}  // namespace fixture
