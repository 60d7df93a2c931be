// UTF-8 sequences, texts counted in characters, and fixed fields that never split a character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text/fixed_text.h"
#include "core/text/utf8_text.h"

namespace {

struct sequence_case {
    const char* bytes;
    int length;
};

TEST(utf8_text, sequences_valid_unfinished_and_refused)
{
    const sequence_case cases[] = {
        {"A", 1},
        {"\x7f", 1},
        {"\xc3\xa9", 2},          // é
        {"\xe2\x82\xac", 3},      // €
        {"\xf0\x9f\x98\x80", 4},  // an emoji
        {"\xf4\x8f\xbf\xbf", 4},  // U+10FFFF, the last code point
        {"\xc3", 0},              // waiting for its continuation byte
        {"\xe2\x82", 0},
        {"\xf0\x9f\x98", 0},
        {"\xa9", -1},             // a continuation byte with no lead
        {"\xc0\xaf", -1},         // overlong forms
        {"\xc1\xbf", -1},
        {"\xe0\x80\xaf", -1},
        {"\xf0\x8f\xbf\xbf", -1},
        {"\xed\xa0\x80", -1},     // a surrogate
        {"\xf4\x90\x80\x80", -1}, // past U+10FFFF
        {"\xf5\x80\x80\x80", -1},
        {"\xff", -1},
        {"\xc3" "A", -1},         // a lead byte cut short by the next character
        {"\xe2\x82" "A", -1},
    };
    for (const sequence_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(utf8_sequence_length(c.bytes), c.length);
    }
}

TEST(utf8_text, code_points_encode_and_decode_at_every_length_boundary)
{
    const char32_t points[] = {0x41, 0x7f, 0x80, 0xe9, 0x7ff, 0x800, 0xfffd, 0xffff, 0x10000, 0x10ffff};
    const std::size_t lengths[] = {1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
    for (std::size_t i = 0; i < std::size(points); ++i) {
        SCOPED_TRACE(static_cast<unsigned>(points[i]));
        char bytes[UTF8_MAX_BYTES];
        std::size_t n = utf8_encode(points[i], bytes);
        ASSERT_EQ(n, lengths[i]);
        std::string_view sequence(bytes, n);
        EXPECT_EQ(utf8_sequence_length(sequence), static_cast<int>(n));
        EXPECT_EQ(utf8_code_point(sequence), points[i]);
    }
    char bytes[UTF8_MAX_BYTES];
    EXPECT_EQ(std::string(bytes, utf8_encode(0xe9, bytes)), "\xc3\xa9");
    EXPECT_EQ(std::string(bytes, utf8_encode(0x20ac, bytes)), "\xe2\x82\xac");
}

struct count_case {
    const char* text;
    std::size_t utf8_chars;
};

TEST(utf8_text, characters_counted_and_found_from_either_end)
{
    const count_case cases[] = {
        {"", 0},
        {"loan.sch", 8},
        {"Caf\xc3\xa9", 4},
        {"pr\xc3\xaat.sch", 8},
        {"\xe2\x82\xac" "5\xf0\x9f\x98\x80", 3},
        {"a\xc3" "b\xa9", 4},       // every byte of no valid sequence counts once
        {"ab\xe2\x82", 4},          // so do those of one cut short by the end
        {"\xed\xa0\x80", 3},
    };
    for (const count_case& c : cases) {
        std::string_view text(c.text);
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(char_count(text, text_encoding::utf8), c.utf8_chars);
        EXPECT_EQ(char_count(text, text_encoding::bytes), text.size());
        EXPECT_EQ(head_bytes(text, c.utf8_chars, text_encoding::utf8), text.size());
        EXPECT_EQ(head_bytes(text, c.utf8_chars + 5, text_encoding::utf8), text.size());
        EXPECT_EQ(tail_offset(text, c.utf8_chars, text_encoding::utf8), 0u);
        // The head and the tail of every split meet at the same character boundary.
        for (std::size_t k = 0; k <= c.utf8_chars; ++k) {
            std::size_t head = head_bytes(text, k, text_encoding::utf8);
            EXPECT_EQ(tail_offset(text, c.utf8_chars - k, text_encoding::utf8), head) << k;
            EXPECT_EQ(char_count(text.substr(0, head), text_encoding::utf8), k) << k;
        }
    }
    std::string_view cafe("Caf\xc3\xa9");
    EXPECT_EQ(head_bytes(cafe, 3, text_encoding::utf8), 3u);
    EXPECT_EQ(tail_offset(cafe, 1, text_encoding::utf8), 3u);
    EXPECT_EQ(tail_offset(cafe, 1, text_encoding::bytes), 4u);
    EXPECT_EQ(char_length(cafe.substr(3), text_encoding::utf8), 2u);
    EXPECT_EQ(char_length(cafe.substr(3), text_encoding::bytes), 1u);
}

struct copy_case {
    const char* source;
    std::size_t size;
    const char* expected;
    int whole;
};

TEST(utf8_text, fixed_field_copies_cut_between_characters)
{
    const copy_case cases[] = {
        {"Caf\xc3\xa9", 6, "Caf\xc3\xa9", 1},
        {"Caf\xc3\xa9", 5, "Caf", 0},             // not "Caf" and half an é
        {"Caf\xc3\xa9", 4, "Caf", 0},
        {"\xe2\x82\xac\xe2\x82\xac", 6, "\xe2\x82\xac", 0},
        {"\xf0\x9f\x98\x80!", 4, "", 0},
        {"abcdef", 4, "abc", 0},                  // single bytes as ever
        {"ab\xe9\xe9\xe9", 4, "ab\xe9", 0},       // bytes of no sequence are cut as bytes
        {"ab\xc3" "c", 4, "ab\xc3", 0},
        {"", 1, "", 1},
    };
    for (const copy_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.source)) + " in " + std::to_string(c.size));
        char field[16];
        std::memset(field, '#', sizeof field);
        EXPECT_EQ(copy_text(field, c.size, c.source), c.whole);
        EXPECT_STREQ(field, c.expected);
        for (std::size_t i = c.size; i < sizeof field; ++i)
            EXPECT_EQ(field[i], '#') << i;
    }
    char name[8] = "ab";
    EXPECT_EQ(append_text(name, "cd\xc3\xa9\xc3\xa9"), 0);
    EXPECT_STREQ(name, "abcd\xc3\xa9");
}

struct fit_case {
    const char* text;
    int width;
    const char* expected;
};

TEST(utf8_text, fit_left_counts_characters_in_utf8)
{
    const fit_case cases[] = {
        {"pr\xc3\xaat.sch", 13, "    pr\xc3\xaat.sch"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 5, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 5, "<\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"/home/\xc3\xa9l\xc3\xa8ve/pr\xc3\xaat.prf", 13, "<ve/pr\xc3\xaat.prf"},
        {"x\xe2\x82\xac", 2, "<"},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.text);
        char out[64];
        fit_left(c.text, out, c.width, ' ', text_encoding::utf8);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(char_count(out, text_encoding::utf8), static_cast<std::size_t>(c.width - 1));
    }
    // In byte mode the same text is as many cells as it has bytes.
    char out[64];
    fit_left("pr\xc3\xaat.sch", out, 13, ' ', text_encoding::bytes);
    EXPECT_STREQ(out, "   pr\xc3\xaat.sch");
    // A field too small for the characters holds only whole ones.
    char small[6];
    std::memset(small, '#', sizeof small);
    fit_left("\xc3\xa9\xc3\xa9\xc3\xa9", small, sizeof small, 4, '.', text_encoding::utf8);
    EXPECT_STREQ(small, "\xc3\xa9\xc3\xa9");
}

} // namespace
