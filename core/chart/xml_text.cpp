// XML text, one character at a time.
#include "core/chart/xml_text.h"

#include <string_view>

#include "core/text/number_format.h"
#include "core/text/utf8_text.h"

namespace {

// Decodes the bytes into code points, then writes each one as a reference, as itself or as the
// replacement.
constexpr char32_t replacement = 0xfffd;

bool xml_character(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c != 0xfffe && c != 0xffff;
}

// The markup characters, and the white space an attribute would turn into spaces.
constexpr struct {
    char32_t c;
    const char* reference;
} references[] = {{'&', "&amp;"}, {'<', "&lt;"},  {'>', "&gt;"},   {'"', "&quot;"},
                  {'\'', "&apos;"}, {'\t', "&#9;"}, {'\n', "&#10;"}, {'\r', "&#13;"}};

char* put_character(char* at, char32_t c)
{
    for (const auto& r : references)
        if (r.c == c)
            return put_text(at, r.reference);
    // A control character grows here from one byte to three, within the six per byte that
    // xml_text_room allows.
    return at + utf8_encode(xml_character(c) ? c : replacement, at);
}

} // namespace

char* put_xml_text(char* at, const char* text, std::size_t length)
{
    std::string_view rest(text, length);
    while (!rest.empty()) {
        int n = utf8_sequence_length(rest);
        // A byte that starts no valid sequence is taken alone, so the loop always moves on: a lone
        // 0xE9 becomes U+00E9, two bytes in UTF-8.
        std::size_t taken = n > 0 ? static_cast<std::size_t>(n) : 1;
        char32_t c = n > 0 ? utf8_code_point(rest.substr(0, taken))
                           : static_cast<unsigned char>(rest[0]);
        at = put_character(at, c);
        rest.remove_prefix(taken);
    }
    return at;
}
