// XML text put together in a buffer.
#include "core/chart/xml_part.h"

#include <cstring>

#include "core/text/fixed_text.h"
#include "core/text/number_format.h"
#include "core/chart/xml_text.h"

// Text gathers in the part's own buffer, where at marks the next free byte, and goes to the file
// in blocks. start_part has to come first, since it sets both the file and that mark. The put
// functions move the mark on without checking what room is left, so make_room belongs before each
// element, and a last write_part sends out what is still held.
void start_part(xml_part& out, std::FILE* file)
{
    out.file = file;
    out.at = out.text;
}

void write_part(xml_part& out)
{
    std::fwrite(out.text, 1, static_cast<std::size_t>(out.at - out.text), out.file);
    out.at = out.text;
}

void make_room(xml_part& out)
{
    // The buffer has 24576 bytes, so it is written out once more than 18432 are in use, which
    // leaves at least 6144 for the next element.
    if (static_cast<std::size_t>(out.at - out.text) > sizeof out.text - xml_element_room)
        write_part(out);
}

void put(xml_part& out, const char* text) { out.at = put_text(out.at, text); }

void put(xml_part& out, char c) { *out.at++ = c; }

void put_number(xml_part& out, double value) { out.at = put_fixed(out.at, value, 0); }

void put_escaped(xml_part& out, const char* text, std::size_t size)
{
    out.at = put_xml_text(out.at, text, field_length(text, size));
}

namespace {

void open_attribute(xml_part& out, const char* name)
{
    put(out, ' ');
    put(out, name);
    put(out, "=\"");
}

} // namespace

void put_attribute(xml_part& out, const char* name, double value)
{
    open_attribute(out, name);
    put_number(out, value);
    put(out, '"');
}

void put_attribute(xml_part& out, const char* name, const char* value)
{
    open_attribute(out, name);
    put_escaped(out, value, std::strlen(value) + 1);
    put(out, '"');
}

void put_count_attribute(xml_part& out, const char* name, long long value)
{
    // The longest value, -9223372036854775808, takes 20 characters and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    put_attribute(out, name, text);
}

void open_element(xml_part& out, const char* name, const char* cls,
                  std::initializer_list<xml_number> numbers)
{
    put(out, '<');
    put(out, name);
    if (cls)
        put_attribute(out, "class", cls);
    for (const xml_number& n : numbers)
        put_attribute(out, n.name, n.value);
}
