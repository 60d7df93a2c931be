// Texts in fixed fields: copies that never overflow, fitting, table look-up.
#ifndef TALLYMAR_CORE_FIXED_TEXT_H
#define TALLYMAR_CORE_FIXED_TEXT_H

#include <cstddef>

// Copies as much of source as fits, always terminated; returns 0 when it was cut.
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

// Right-aligns text in a field of width - 1 characters, cut on the left with '<'.
void fit_left(const char* text, char* out, int width, char fill);
int find_word(const char* word, const char* const* table, int count);
unsigned char upper_char(unsigned char c); // 'a'-'z' only

#endif
