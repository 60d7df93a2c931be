// Control characters found character by character, valid UTF-8 taken whole.
#include "core/text/control_characters.h"

#include "core/text/utf8_text.h"

std::size_t control_length(std::string_view text)
{
    if (text.empty())
        return 0;
    auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x20 || c == 0x7f)
        return 1;
    // U+0080 to U+009F are the bytes C2 80 to C2 9F: C2 85 gives 2, while C2 A9 falls through and
    // gives 0.
    if (c == 0xc2 && text.size() > 1) {
        auto next = static_cast<unsigned char>(text[1]);
        if (next >= 0x80 && next <= 0x9f)
            return 2;
    }
    return c >= 0x80 && c <= 0x9f ? 1 : 0;
}

std::size_t mask_control_characters(std::string_view text, char* out, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t put = 0;
    while (!text.empty()) {
        std::size_t control = control_length(text);
        // Stepping by whole characters keeps a continuation byte, such as 82 in E2 82 AC, from
        // being tested as a single-byte C1.
        std::size_t length = control ? control : char_length(text, text_encoding::utf8);
        std::size_t shown = control ? 1 : length;
        // An equal sum stops too, which keeps one byte for the terminator.
        if (put + shown >= size)
            break;
        if (control)
            out[put] = '?';
        else
            text.copy(out + put, length);
        put += shown;
        text.remove_prefix(length);
    }
    out[put] = '\0';
    return put;
}
