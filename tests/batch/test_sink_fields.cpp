// The CSV field, the JSON string and the XML text as the sinks write them, byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "core/formats/csv_sink.h"
#include "core/formats/json_sink.h"
#include "core/chart/xml_text.h"

namespace {

// What an escape puts for text, in the room it says it may take.
template <std::size_t (*room)(std::size_t), char* (*escape)(char*, const char*, std::size_t)>
std::string escaped(const std::string& text)
{
    std::string out(room(text.size()), '\0');
    char* end = escape(out.data(), text.data(), text.size());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

std::string csv_field(const std::string& text) { return escaped<csv_field_room, put_csv_field>(text); }
std::string json_string(const std::string& text)
{
    return escaped<json_string_room, put_json_string>(text);
}
std::string xml_text(const std::string& text) { return escaped<xml_text_room, put_xml_text>(text); }

} // namespace

TEST(csv_field, quoted_only_when_a_reader_needs_it)
{
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {"Jan 93", "Jan 93"},
        {"--- --", "--- --"},
        {"", ""},
        {" spaced ", " spaced "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\n", "\"lf\n\""},
        {"cr\r", "\"cr\r\""},
        {std::string(40, '"'), "\"" + std::string(80, '"') + "\""}, // the room's worst case
    };
    for (const auto& c : cases)
        EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

TEST(json_string, escapes_what_json_forbids_and_keeps_utf8)
{
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"No Name Assigned", "\"No Name Assigned\""},
        {"", "\"\""},
        {"a \"b\" \\c/", "\"a \\\"b\\\" \\\\c/\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string("\0\x01\x08\x0c\x1f", 5), "\"\\u0000\\u0001\\u0008\\u000c\\u001f\""},
        {"\x7f", "\"\x7f\""},
        // Valid UTF-8 of two, three and four bytes, at the edges of each form.
        {"\xc2\x80 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf",
         "\"\xc2\x80 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf\""},
        {"\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf", "\"\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf\""},
        // Not UTF-8: each byte on its own, as Latin-1.
        {"Caf\xe9", "\"Caf\\u00e9\""},
        {"\x80", "\"\\u0080\""},
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                // overlong
        {"\xe0\x9f\xbf", "\"\\u00e0\\u009f\\u00bf\""},     // overlong, three bytes
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},     // a surrogate
        {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""}, // past U+10FFFF
        {"\xf5\x80", "\"\\u00f5\\u0080\""},
        {"\xe2\x82", "\"\\u00e2\\u0082\""},                // cut short at the end
        {"\xe2\x82x", "\"\\u00e2\\u0082x\""},              // cut short by an ASCII byte
        {"\xc3\xa9\xe9", "\"\xc3\xa9\\u00e9\""},           // valid, then not
        {std::string(30, '\x01'), "\"" + [] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "\\u0001";
             return s;
         }() + "\""},                                      // the room's worst case
    };
    for (const auto& c : cases)
        EXPECT_EQ(json_string(c.text), c.json) << c.text;
}

TEST(xml_text, escapes_markup_and_holds_only_what_xml_allows)
{
    const struct {
        std::string text;
        std::string xml;
    } cases[] = {
        {"No Name Assigned", "No Name Assigned"},
        {"", ""},
        {"a < b & c > \"d\" 'e'", "a &lt; b &amp; c &gt; &quot;d&quot; &apos;e&apos;"},
        {"\t\n\r", "&#9;&#10;&#13;"},
        // Controls XML cannot hold, even as references, become U+FFFD; DEL it can.
        {std::string("\0\x01\x1f\x7f", 4), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\x7f"},
        {"Pr\xc3\xaat \xe2\x82\xac \xf0\x9d\x84\x9e", "Pr\xc3\xaat \xe2\x82\xac \xf0\x9d\x84\x9e"},
        {"\xef\xbf\xbe\xef\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd"}, // U+FFFE, U+FFFF
        // Not UTF-8: each byte as Latin-1.
        {"Caf\xe9", "Caf\xc3\xa9"},
        {"\x80 \xc0\xaf", "\xc2\x80 \xc3\x80\xc2\xaf"},
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"}, // a surrogate
        {"\xe2\x82", "\xc3\xa2\xc2\x82"},             // cut short
        {std::string(30, '"'), [] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "&quot;";
             return s;
         }()}, // the room's worst case
    };
    for (const auto& c : cases)
        EXPECT_EQ(xml_text(c.text), c.xml) << c.text;
}
