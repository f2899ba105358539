// Standard error for the tools' diagnostics: one write loop that retries short and
// interrupted writes and drops what cannot be written.
#include "platform/error_output.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace platform
