// Fixed-field text helpers: nothing here writes past the field it is given.
#include "core/text/fixed_text.h"

#include <cstring>

int copy_text(char* field, std::size_t size, const char* source)
{
    if (size == 0)
        return 0;
    // The common case, a text that fits whole, needs no look at its characters.
    std::size_t whole = strnlen(source, size);
    if (whole < size) {
        std::memcpy(field, source, whole + 1);
        return 1;
    }
    std::size_t n = 0;
    // Only a source of size bytes or more gets here. With size 4, "ab" and a three-byte character
    // copy as "ab": 2 + 3 would leave no byte for the terminator.
    while (source[n] != '\0') {
        // A sequence ends at the source's terminator at the latest.
        std::string_view next(source + n, strnlen(source + n, UTF8_MAX_BYTES));
        std::size_t length = char_length(next, text_encoding::utf8);
        if (n + length >= size)
            break;
        std::memcpy(field + n, next.data(), length);
        n += length;
    }
    field[n] = '\0';
    return source[n] == '\0';
}

int append_text(char* field, std::size_t size, const char* source)
{
    std::size_t used = field_length(field, size);
    // A field without a terminator counts as full and is left as it is, even when source is empty.
    if (used >= size)
        return 0;
    return copy_text(field + used, size - used, source);
}

std::size_t field_length(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size;
}

void fit_left(const char* text, char* out, std::size_t size, int width, char fill,
              text_encoding encoding)
{
    if (size == 0)
        return;
    out[0] = '\0';
    // Neither case gets any fill; past this line shown is at least 1, so shown - 1 below cannot
    // wrap.
    if (text[0] == '\0' || width < 2)
        return;
    std::string_view whole(text);
    std::size_t shown = static_cast<std::size_t>(width - 1);
    std::size_t count = char_count(whole, encoding);
    bool cut = count > shown;
    // Width 6 shows 5 characters: "abcdefgh" keeps 4 and becomes "<efgh", while "abc" keeps 3 and
    // gets two fills first.
    std::size_t kept = cut ? shown - 1 : count;
    std::size_t n = 0;
    for (std::size_t i = kept + (cut ? 1 : 0); i < shown && n + 1 < size; ++i)
        out[n++] = fill;
    if (cut && n + 1 < size)
        out[n++] = '<';
    copy_text(out + n, size - n, text + tail_offset(whole, kept, encoding));
}

int find_word(const char* word, const char* const* table, int count)
{
    // The first of equal entries wins, and upper and lower case differ.
    for (int i = 0; i < count; ++i)
        if (std::strcmp(word, table[i]) == 0)
            return i;
    return -1;
}

unsigned char upper_char(unsigned char c)
{
    // Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay intact whatever the locale.
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
