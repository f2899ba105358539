// The command-tail tokenizer.
#pragma once

#include <cstdint>
#include <string>

namespace tool {

// Takes the next word of TEXT from POSITION (1 to 81) into TOKEN; words are separated by
// blanks and commas, and only the first 80 characters are looked at. POSITION is left where
// the next call is to begin. A POSITION outside 1 to 81 gives the empty token and is left
// as it is.
void NextToken(std::int16_t& position, const std::string& text, std::string& token);

}  // namespace tool
