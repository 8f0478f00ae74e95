// What well-formed UTF-8 is, once for every reader of the program: no
// overlong forms, no surrogates, nothing past U+10FFFF. A file that fails is
// read as GBK, or refused, never half taken as UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace vostrel {

struct TUtf8Char {
    char32_t code = 0;
    std::size_t length = 0; // 0: no well-formed character starts here
    // With length 0: the bytes are a well-formed start that the text ends
    // in the middle of, which a reader of pieces takes up with the next one.
    bool cut = false;
};

// The character at the start of text (an empty text has none).
TUtf8Char DecodeUtf8(std::string_view text);

// The offset of the first byte that begins no well-formed character, npos
// when there is none.
std::size_t FirstBadUtf8(std::string_view text);

inline bool IsUtf8(std::string_view text)
{
    return FirstBadUtf8(text) == std::string_view::npos;
}

} // namespace vostrel
