// UTF-8 sequences as RFC 3629 allows them, and texts counted in characters.
#include "core/text/utf8_text.h"

namespace {

// A lead byte's sequence length and the range its second byte must fall in,
// which rules out overlong forms, surrogates and code points past U+10FFFF.
struct lead_rule {
    // Is -1 for a byte that can start no sequence; utf8_sequence_length then skips its loop and
    // returns it as it stands.
    int length;
    unsigned char low;
    unsigned char high;
};

lead_rule rule_of(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    // Takes in the continuation bytes 0x80 to 0xbf, and 0xc0 and 0xc1, which could only spell code
    // points below 0x80 in two bytes.
    if (lead < 0xc2)
        return {-1, 0, 0};
    if (lead < 0xe0)
        return {2, 0x80, 0xbf};
    if (lead == 0xe0)
        return {3, 0xa0, 0xbf};
    // From 0xa0 on, the second byte would give U+D800 to U+DFFF, the surrogates.
    if (lead == 0xed)
        return {3, 0x80, 0x9f};
    if (lead < 0xf0)
        return {3, 0x80, 0xbf};
    if (lead == 0xf0)
        return {4, 0x90, 0xbf};
    if (lead < 0xf4)
        return {4, 0x80, 0xbf};
    if (lead == 0xf4)
        return {4, 0x80, 0x8f};
    return {-1, 0, 0};
}

unsigned char byte_at(std::string_view text, std::size_t i)
{
    // Where char is signed, a byte from 0x80 up would be negative and pass as ASCII in rule_of.
    return static_cast<unsigned char>(text[i]);
}

} // namespace

int utf8_sequence_length(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    lead_rule rule = rule_of(byte_at(bytes, 0));
    // Bytes are judged in order, so a wrong byte gives -1 before a missing one can give 0: E2 82
    // gives 0, E2 28 gives -1.
    for (int i = 1; i < rule.length; ++i) {
        std::size_t at = static_cast<std::size_t>(i);
        if (at >= bytes.size())
            return 0;
        unsigned char b = byte_at(bytes, at);
        unsigned char low = i == 1 ? rule.low : 0x80;
        unsigned char high = i == 1 ? rule.high : 0xbf;
        if (b < low || b > high)
            return -1;
    }
    return rule.length;
}

char32_t utf8_code_point(std::string_view sequence)
{
    static const unsigned char lead_bits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    std::size_t n = sequence.size() < 5 ? sequence.size() : 4;
    if (n == 0)
        return 0;
    char32_t code = byte_at(sequence, 0) & lead_bits[n];
    // E2 82 AC: the lead leaves 0x2, then 0x82, then 0x20ac.
    for (std::size_t i = 1; i < n; ++i)
        code = code << 6 | (byte_at(sequence, i) & 0x3fu);
    return code;
}

std::size_t utf8_encode(char32_t code_point, char* out)
{
    if (code_point < 0x80) {
        out[0] = static_cast<char>(code_point);
        return 1;
    }
    std::size_t n = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
    static const unsigned char lead_marks[] = {0, 0, 0xc0, 0xe0, 0xf0};
    // Filled from the end, six bits a byte, so that only the lead byte's bits remain in code_point
    // afterwards.
    for (std::size_t i = n - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (code_point & 0x3f));
        code_point >>= 6;
    }
    out[0] = static_cast<char>(lead_marks[n] | code_point);
    return n;
}

std::size_t char_length(std::string_view text, text_encoding encoding)
{
    if (text.empty())
        return 0;
    if (encoding == text_encoding::bytes)
        return 1;
    int n = utf8_sequence_length(text);
    // Both 0 and -1 become one byte, so the loops of char_count and head_bytes always advance.
    return n > 0 ? static_cast<std::size_t>(n) : 1;
}

std::size_t char_count(std::string_view text, text_encoding encoding)
{
    if (encoding == text_encoding::bytes)
        return text.size();
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        at += char_length(text.substr(at), encoding);
    return count;
}

std::size_t head_bytes(std::string_view text, std::size_t count, text_encoding encoding)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < text.size(); ++i)
        at += char_length(text.substr(at), encoding);
    return at;
}

std::size_t tail_offset(std::string_view text, std::size_t count, text_encoding encoding)
{
    std::size_t total = char_count(text, encoding);
    // Of five characters with count 2, the first three are skipped; the test keeps the unsigned
    // subtraction from wrapping.
    return total > count ? head_bytes(text, total - count, encoding) : 0;
}
