#include "textfile.h"

#include "ansicodec.h"

namespace vostrel::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How much of text is whole UTF-8 characters, the rest being the start of one
// that the next piece goes on with; npos for a byte that no UTF-8 holds there.
// Only the well-formed forms count (no overlong ones, no surrogates, nothing
// past U+10FFFF), as for the converter: what it would turn into "?" is no
// UTF-8 file's.
std::size_t WholeCharacters(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return std::string_view::npos;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (at + k == text.size())
                return at;
            const auto c = static_cast<unsigned char>(text[at + k]);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return std::string_view::npos;
        }
        at += length;
    }
    return at;
}

} // namespace

std::string FileTextToAnsi(std::string_view bytes)
{
    TUtf8Pieces utf8;
    std::string converted(utf8.Convert(bytes));
    return utf8.Finish() ? converted : std::string(bytes);
}

std::string_view TUtf8Pieces::Convert(std::string_view piece)
{
    if (!possible_)
        return {};
    std::string joined;
    if (!held_.empty()) {
        joined = held_;
        joined += piece;
        piece = joined;
        held_.clear();
    }
    if (!pastMark_) {
        if (piece.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, piece.size()) == piece) {
            held_.assign(piece);
            return {};
        }
        pastMark_ = true;
        if (piece.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            piece.remove_prefix(kByteOrderMark.size());
    }
    // Most pieces of most files: nothing to convert, nothing to copy.
    if (joined.empty() && IsAscii(piece))
        return piece;
    const std::size_t whole = WholeCharacters(piece);
    if (whole == std::string_view::npos) {
        possible_ = false;
        out_ = std::string();
        return {};
    }
    held_.assign(piece.substr(whole));
    out_ = Utf8ToAnsi(piece.substr(0, whole));
    return out_;
}

} // namespace vostrel::cli
