#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace vostrel {

TUtf8Char DecodeUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    // The second byte's range is what rules out the overlong forms (E0, F0),
    // the surrogates (ED) and what lies past U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k == text.size())
            return {0, 0, true};
        const unsigned char c = byte(k);
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            return {};
        code = code << 6 | (c & 0x3F);
    }
    return {code, length};
}

std::size_t FirstBadUtf8(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // Most of what is read is ASCII (numbers, issues): eight bytes at a time.
        while (text.size() - at >= 8) {
            std::uint64_t block;
            std::memcpy(&block, text.data() + at, 8);
            if (block & 0x8080808080808080u)
                break;
            at += 8;
        }
        if (at == text.size())
            break;
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = DecodeUtf8(text.substr(at)).length;
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

} // namespace vostrel
