// Standard input read whole: what the tools do with the operand "-" (a drawing handed to
// them through a pipe, which cannot be read at offsets as a file is).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Reads standard input to its end, or up to LIMIT bytes, and returns its bytes. Waits for
// input as a blocking read does, also where the descriptor was left non-blocking. A failed
// read raises the run-time error that the errno table gives for a read (57 for EIO, 75 for a
// directory).
std::string ReadStandardInput(std::size_t limit);

}  // namespace platform
