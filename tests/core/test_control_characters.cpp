// The control characters a terminal would obey, found in a text and shown as '?'.
#include <gtest/gtest.h>

#include <string>

#include "core/text/control_characters.h"

namespace {

TEST(control_characters, c0_del_and_c1_in_either_form_are_found_and_nothing_else)
{
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"\033[2J", 1},   {std::string("\0x", 2), 1}, {"\x1f", 1},     {"\x7f", 1},
        {"\xc2\x9b" "1", 2}, {"\xc2\x80", 2},          {"\x9b", 1},     {"\x80", 1},
        {"a", 0},         {" ", 0},                   {"~", 0},        {"\xc2\xa0", 0},
        {"\xc3\xa9", 0},  {"\xc2", 0},                {"\xa0", 0},     {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(control_length(c.text), c.length) << testing::PrintToString(c.text);
}

TEST(control_characters, each_shows_as_one_question_mark_and_the_rest_as_it_was)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Plain name", "Plain name"},
        {"A\033]0;x\007B", "A?]0;x?B"},
        {"C1 \xc2\x9b" "31m", "C1 ?31m"},
        {"lone \x9b byte", "lone ? byte"},
        // A continuation byte inside a valid character is no C1 byte of its own.
        {"\xc5\x91 \xe2\x82\xac", "\xc5\x91 \xe2\x82\xac"},
        {"tab\there", "tab?here"},
    };
    for (const auto& c : cases) {
        char out[64];
        mask_control_characters(c.text, out, sizeof out);
        EXPECT_EQ(std::string(out), c.shown) << testing::PrintToString(c.text);
    }
    // A field too small takes what fits, whole characters only, and stays terminated.
    char small[4];
    mask_control_characters("\xc3\xa9\xc3\xa9", small, sizeof small);
    EXPECT_EQ(std::string(small), "\xc3\xa9");
}

} // namespace
