// Text for XML documents, as content or as an attribute's value in double quotes.
#ifndef TALLYMAR_CORE_XML_TEXT_H
#define TALLYMAR_CORE_XML_TEXT_H

#include <cstddef>

// Room put_xml_text may take for a text of length bytes: six each at most.
constexpr std::size_t xml_text_room(std::size_t length) { return 6 * length; }
// The bytes as UTF-8 XML text: the markup characters as their entities, tab,
// LF and CR as character references (kept in attributes too), valid UTF-8 as
// it is, any other byte read as Latin-1, and the characters XML cannot hold
// (the other control characters, U+FFFE and U+FFFF) as U+FFFD.
char* put_xml_text(char* at, const char* text, std::size_t length);

#endif
