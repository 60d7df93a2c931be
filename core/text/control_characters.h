// The control characters of a text, as a terminal would obey them: C0, DEL and
// C1, the last as UTF-8 (U+0080 to U+009F) or as a single byte that begins no
// UTF-8 character.
#ifndef TALLYMAR_CORE_CONTROL_CHARACTERS_H
#define TALLYMAR_CORE_CONTROL_CHARACTERS_H

#include <cstddef>
#include <string_view>

// The bytes of the control character that begins text; 0 when none does.
std::size_t control_length(std::string_view text);
// text with each control character made one '?', into out (size bytes, terminated);
// the result is never longer than text. Its length.
std::size_t mask_control_characters(std::string_view text, char* out, std::size_t size);

#endif
