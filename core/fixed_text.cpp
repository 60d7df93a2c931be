// Fixed-field text helpers: nothing here writes past the field it is given.
#include "core/fixed_text.h"

#include <cstring>

// Works on character fields whose size counts the terminator. append_text finds the end with
// field_length and hands the remaining bytes to copy_text, so both cut alike: "abcd" into 4 bytes
// gives "abc" and 0. The other helpers align a text, look up a word and raise a letter's case.
int copy_text(char* field, std::size_t size, const char* source)
{
    if (size == 0)
        return 0;
    std::size_t n = 0;
    while (n + 1 < size && source[n] != '\0') {
        field[n] = source[n];
        ++n;
    }
    field[n] = '\0';
    return source[n] == '\0';
}

int append_text(char* field, std::size_t size, const char* source)
{
    std::size_t used = field_length(field, size);
    // No terminator within size means no place to append, so the field stays as it is.
    if (used >= size)
        return 0;
    return copy_text(field + used, size - used, source);
}

std::size_t field_length(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size;
}

void fit_left(const char* text, char* out, int width, char fill)
{
    if (text[0] == '\0' || width < 2) {
        if (width > 0)
            out[0] = '\0';
        return;
    }
    for (int i = 0; i <= width - 2; ++i)
        out[i] = fill;
    out[width - 1] = '\0';
    int from = static_cast<int>(std::strlen(text)) - 1;
    int to = width - 2;
    while (from >= 0 && to >= 0)
        out[to--] = text[from--];
    // Characters left over mean a cut: "123456" at width 5 becomes "<456".
    if (from >= 0)
        out[0] = '<';
}

int find_word(const char* word, const char* const* table, int count)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(word, table[i]) == 0)
            return i;
    return -1;
}

unsigned char upper_char(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
