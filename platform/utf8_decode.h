#pragma once

#include <cstdint>
#include <string_view>

namespace tavlo {

// Decodes one UTF-8 sequence at i and moves i past it; returns -1 for a
// malformed one. A malformed sequence consumes its lead byte and the
// continuation bytes that follow it, never a byte that could start the next
// character. Overlong forms, surrogates and code points above U+10FFFF are
// malformed.
std::int64_t DecodeUtf8(std::string_view s, std::size_t& i);

}  // namespace tavlo
