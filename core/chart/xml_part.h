// An XML document written a part at a time: its text put together in a buffer
// and written out in blocks of a few elements.
#ifndef TALLYMAR_CORE_XML_PART_H
#define TALLYMAR_CORE_XML_PART_H

#include <cstddef>
#include <cstdio>
#include <initializer_list>

// The most text put between two make_room calls.
inline constexpr std::size_t xml_element_room = 6144;

struct xml_part {
    std::FILE* file;
    char text[4 * xml_element_room];
    char* at;
};

void start_part(xml_part& out, std::FILE* file);
// Writes what the part holds.
void write_part(xml_part& out);
// Writes what the part holds once another element's room might not be left.
void make_room(xml_part& out);

void put(xml_part& out, const char* text);
void put(xml_part& out, char c);
// A number with two decimals, as coordinates and lengths are written.
void put_number(xml_part& out, double value);
// The bytes of a field of size bytes, as XML text.
void put_escaped(xml_part& out, const char* text, std::size_t size);
// name="value" after a space: a number with two decimals, a text escaped, a whole number.
void put_attribute(xml_part& out, const char* name, double value);
void put_attribute(xml_part& out, const char* name, const char* value);
void put_count_attribute(xml_part& out, const char* name, long long value);

struct xml_number {
    const char* name;
    double value;
};
// <name with its class (none when null) and its numbers, left open for more attributes.
void open_element(xml_part& out, const char* name, const char* cls,
                  std::initializer_list<xml_number> numbers);

#endif
