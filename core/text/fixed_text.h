// Texts in fixed fields: copies that never overflow, fitting, table look-up.
#ifndef TALLYMAR_CORE_FIXED_TEXT_H
#define TALLYMAR_CORE_FIXED_TEXT_H

#include <cstddef>

#include "core/text/utf8_text.h"

// Copies as much of source as fits, always terminated; returns 0 when it was cut.
// A cut falls between two UTF-8 characters, never inside a valid sequence:
// harmless to a text of single bytes, and it keeps a UTF-8 text whole.
int copy_text(char* field, std::size_t size, const char* source);
// Appends as much of source as fits, always terminated; returns 0 when it was cut.
int append_text(char* field, std::size_t size, const char* source);

template <std::size_t N> int copy_text(char (&field)[N], const char* source)
{
    return copy_text(field, N, source);
}
template <std::size_t N> int append_text(char (&field)[N], const char* source)
{
    return append_text(field, N, source);
}

// Length of a text held in a field of size bytes, never reading past it.
std::size_t field_length(const char* field, std::size_t size);

// Right-aligns text in width - 1 characters counted in encoding, cut on the
// left with '<'; out holds size bytes (width - 1 characters of up to
// UTF8_MAX_BYTES each need (width - 1) * UTF8_MAX_BYTES + 1).
void fit_left(const char* text, char* out, std::size_t size, int width, char fill,
              text_encoding encoding);
template <std::size_t N>
void fit_left(const char* text, char (&out)[N], int width, char fill, text_encoding encoding)
{
    fit_left(text, out, N, width, fill, encoding);
}
int find_word(const char* word, const char* const* table, int count);
unsigned char upper_char(unsigned char c); // 'a'-'z' only

#endif
