// UTF-8 text: where its characters begin and end, so that a text is counted
// and cut as the screen shows it. A byte that begins no valid, complete
// sequence (a stray continuation byte, an overlong form, a surrogate, a
// sequence cut short) is a character of its own.
#ifndef TALLYMAR_CORE_UTF8_TEXT_H
#define TALLYMAR_CORE_UTF8_TEXT_H

#include <cstddef>
#include <string_view>

inline constexpr int UTF8_MAX_BYTES = 4;

// How a text's characters are counted: one a byte, or one a UTF-8 character.
enum class text_encoding : bool { bytes, utf8 };

// The valid sequence that starts bytes: its length, 1 to 4; 0 when bytes are
// the valid beginning of a sequence that has not ended yet; -1 when no valid
// sequence starts there.
int utf8_sequence_length(std::string_view bytes);
// The code point of a valid, complete sequence.
char32_t utf8_code_point(std::string_view sequence);
// The sequence of a code point below 0x110000, unterminated; returns its length.
std::size_t utf8_encode(char32_t code_point, char* out);

// Bytes in the character that starts text (0 for an empty text).
std::size_t char_length(std::string_view text, text_encoding encoding);
// Characters in text.
std::size_t char_count(std::string_view text, text_encoding encoding);
// Bytes in the first count characters of text (all of it when it has fewer).
std::size_t head_bytes(std::string_view text, std::size_t count, text_encoding encoding);
// Where the last count characters of text begin (0 when it has fewer).
std::size_t tail_offset(std::string_view text, std::size_t count, text_encoding encoding);

#endif
