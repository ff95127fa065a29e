/*
 * Converts bytes to padded base64 and back, carrying each group of three bytes as four characters
 * through one 24-bit number. The decoder is strict: whitespace, misplaced padding or any foreign
 * character refuses the whole text.
 */
#include "app/base64.h"

#include <cstdint>

namespace sk::app {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet. '=' gives -1 too, so padding in the wrong place is refused like any
// other bad character.
int value_of(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended over
        // their neighbours. "Ma" gives 0x4D6100 and so "TWE=".
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (n > 1)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (n > 2)
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    // Empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Counted in the last group alone: 1 for "TWE=", 2 for "QQ==".
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t v = 0;
        for (int k = 0; k < 4 - pad; ++k) {
            const int d = value_of(text[i + static_cast<std::size_t>(k)]);
            if (d < 0)
                return std::nullopt;
            // "QQ==" gives 0x410000, one byte 'A'; "QR==" gives 0x411000, whose low bits are set,
            // and is refused below.
            v |= static_cast<std::uint32_t>(d) << (18 - 6 * k);
        }
        // Padding only at the end, and no stray bits under it: one text for one set of bytes.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0))
            return std::nullopt;
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2)
            out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1)
            out += static_cast<char>(v & 0xFF);
    }
    return out;
}

} // namespace sk::app
