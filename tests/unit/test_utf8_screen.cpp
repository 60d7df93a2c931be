// Text that is not ASCII on a UTF-8 screen: one character a cell, replies edited
// a character at a time, widths and cuts in characters, files with the bytes typed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_console.h"
#include "core/text/fixed_text.h"
#include "core/loan/loan_record.h"
#include "key_wait.h"
#include "profile_bytes.h"
#include "program_fixture.h"
#include "schedule_support.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "screens/overwrite_question.h"
#include "screens/profile_file.h"
#include "screens/result_popups.h"
#include "screens/session.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"

namespace {

// Checks that one UTF-8 character takes one cell on the in-memory console while replies, loan
// fields and files keep its bytes. The utf8_screen fixture prepares the program and then switches
// the console to UTF-8; byte_screen stands outside it and runs with the switch off, for contrast.
// Tests that go through a reply or a menu queue their keys first with push_keys, because the code
// under test reads them as soon as it runs, and then compare cells, stored fields or file
// contents.
const std::string replacement = "\xef\xbf\xbd"; // U+FFFD

std::string repeated(const std::string& text, std::size_t times)
{
    std::string s;
    for (std::size_t i = 0; i < times; ++i)
        s += text;
    return s;
}

// The characters of a UTF-8 text, one string each.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        // The step is the core's own character length, so a text is split by the same count that
        // the reply and menu code use.
        std::size_t n = char_length(std::string_view(text).substr(at), text_encoding::utf8);
        out.push_back(text.substr(at, n));
        at += n;
    }
    return out;
}

class utf8_screen : public program_in_temp_folder {
protected:
    void SetUp() override
    {
        program_in_temp_folder::SetUp();
        // Comes after the base set-up so that UTF-8 mode holds in the test whatever that set-up
        // leaves; byte_screen asserts that start_program_state leaves it off.
        con_set_utf8(true);
    }
};

struct put_case {
    std::string bytes;
    std::vector<std::string> cells;
};

TEST_F(utf8_screen, each_character_fills_one_cell_and_bad_bytes_show_the_replacement)
{
    // Literals such as "a\xc3" "b" are split because a hex escape takes every hex digit after it,
    // and 'b' is one.
    const put_case cases[] = {
        {"Café", {"C", "a", "f", "é"}},
        {"€5", {"€", "5"}},
        {"\xf0\x9f\x98\x80!", {"\xf0\x9f\x98\x80", "!"}},
        {"a\xc3" "b", {"a", replacement, "b"}},       // a lead byte cut short
        {"\xa9x", {replacement, "x"}},                  // a continuation byte alone
        {"ab\xe2\x82", {"a", "b", replacement, replacement}}, // the text ends inside a character
        {"\xed\xa0\x80", {replacement, replacement, replacement}}, // a surrogate
        {"\xc0\xaf", {replacement, replacement}},      // an overlong '/'
    };
    for (const put_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // A fresh screen for each case, so that the blank expected after the last cell cannot be
        // hidden by text of the case before.
        con_reset_model();
        con_goto(10, 3);
        con_put_text(c.bytes.c_str());
        int width = static_cast<int>(c.cells.size());
        for (int i = 0; i < width; ++i)
            EXPECT_EQ(memory_cell_text(10 + i, 3), c.cells[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(memory_cell_text(10 + width, 3), " ");
        EXPECT_EQ(con_cursor_col(), 10 + width);
    }
    // The characters read back one byte each are '?' beyond ASCII, in rows and dumps too.
    con_reset_model();
    // Straight after the reset the text starts at column 1 of row 1, so the é stands in column 4.
    con_put_text("Café");
    EXPECT_EQ(memory_char_at(4, 1), '?');
    EXPECT_EQ(cells_text(1, 1, 5), "Caf? ");
    std::vector<char> dump(memory_dump_size(false));
    memory_dump_screen(dump.data(), false);
    EXPECT_EQ(std::string(dump.data(), 5), "Caf? ");
}

TEST_F(utf8_screen, a_character_put_byte_by_byte_lands_with_its_last_byte)
{
    con_goto(5, 2);
    con_put_char('\xe2');
    con_put_char('\x82');
    EXPECT_EQ(memory_cell_text(5, 2), " ");
    EXPECT_EQ(con_cursor_col(), 5);
    con_put_char('\xac');
    EXPECT_EQ(memory_cell_text(5, 2), "€");
    // The three bytes of € moved the cursor once, from 5 to 6, and only with the last of them.
    EXPECT_EQ(con_cursor_col(), 6);
    // Moving the cursor shows an unfinished character where it was begun.
    con_put_char('\xc3');
    con_goto(20, 2);
    EXPECT_EQ(memory_cell_text(6, 2), replacement);
    // The move ended the character begun in column 6, so this byte has no lead byte to join and is
    // a bad character of its own in column 20.
    con_put_char('\xa9');
    EXPECT_EQ(memory_cell_text(20, 2), replacement);
}

// A plain test without the fixture, so it sets up the program itself. "Café" is five bytes here
// and fills columns 1 to 5, its é split over columns 4 and 5.
TEST(byte_screen, every_byte_is_a_cell_as_before)
{
    start_program_state();
    ASSERT_FALSE(con_utf8());
    con_put_text("Café");
    EXPECT_EQ(cells_text(1, 1, 6), "Caf\xc3\xa9 ");
    EXPECT_EQ(memory_cell_text(4, 1), "\xc3");
    EXPECT_EQ(memory_cell_text(5, 1), "\xa9");
    EXPECT_EQ(con_cursor_col(), 6);
    // A reply is bytes: one Backspace takes one of them.
    push_keys("Café\b\r");
    char reply[REPLY_SIZE];
    EXPECT_EQ(read_response(reply, sizeof reply), 4);
    EXPECT_STREQ(reply, "Caf\xc3");
    EXPECT_EQ(cells_text(18, 24, 5), "Caf\xc3 ");
    // Sixty-one bytes are the limit, whatever they are.
    push_keys(repeated("é", 31) + "\r");
    // The 31 é are 62 bytes and the limit is 61 characters of one byte each: 30 whole é and the
    // first byte of the last. The buffer has room for more, so the character limit is what stops
    // the reply.
    EXPECT_EQ(read_response(reply, sizeof reply), 61);
    EXPECT_EQ(std::string(reply), repeated("é", 30) + "\xc3");
}

struct reply_case {
    std::string typed;
    std::string reply;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its typed keys;
// without it the struct would be printed as raw bytes.
void PrintTo(const reply_case& c, std::ostream* os) { *os << testing::PrintToString(c.typed); }

class utf8_reply : public utf8_screen, public ::testing::WithParamInterface<reply_case> {};

TEST_P(utf8_reply, edited_a_character_at_a_time)
{
    const reply_case& c = GetParam();
    show_menu(menus.main_menu);
    push_keys(c.typed);
    char buffer[REPLY_SIZE];
    int16_t n = read_response(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), c.reply);
    // The count returned is in bytes, not cells: "Café" gives 5 although it fills four cells.
    EXPECT_EQ(n, static_cast<int16_t>(c.reply.size()));
    std::vector<std::string> shown = characters(c.shown);
    int width = static_cast<int>(shown.size());
    EXPECT_EQ(cells_utf8(18, 24, width), c.shown);
    // The reply field runs from column 18 to 80, 63 cells. The rest of it must be blank, which
    // shows that erased characters left nothing behind and refused ones were never drawn.
    EXPECT_EQ(cells_utf8(18 + width, 24, 63 - width), std::string(static_cast<std::size_t>(63 - width), ' '));
    EXPECT_EQ(con_cursor_col(), 18 + width);
}

// The Left case gives its length, 8, because its zero byte would end a plain literal; zero and
// then 'K' (75, SCAN_LEFT) is how the key arrives. The last three cases meet the limit of 61
// characters: the 62nd é is refused, a Backspace after 61 makes room for 'z', and a four-byte
// character may still be the 61st, after which 'x' is refused.
INSTANTIATE_TEST_SUITE_P(
    replies, utf8_reply,
    ::testing::Values(
        reply_case{"Café\r", "Café", "Café"},
        reply_case{"Café\b\r", "Caf", "Caf"},                      // both bytes of é go
        reply_case{std::string("Café\0K\r", 8), "Caf", "Caf"},      // so they do with Left
        reply_case{"Café\b\b\r", "Ca", "Ca"},
        reply_case{"€\xf0\x9f\x98\x80\b\r", "€", "€"},
        reply_case{"prêt.sch\r", "prêt.sch", "prêt.sch"},
        reply_case{"a\xc3" "b\r", "a\xc3" "b", "a" + replacement + "b"}, // kept as typed
        reply_case{"a\xc3" "b\b\b\r", "a", "a"},
        reply_case{"ab\xe2\x82\r", "ab", "ab"},                    // never shown, not kept
        reply_case{"ab\xe2\x82\bc\r", "abc", "abc"},               // Backspace drops it alone
        reply_case{repeated("é", 62) + "\r", repeated("é", 61), repeated("é", 61)},
        reply_case{repeated("é", 61) + "\bz\r", repeated("é", 60) + "z", repeated("é", 60) + "z"},
        reply_case{repeated("é", 60) + "\xf0\x9f\x98\x80x\r", repeated("é", 60) + "\xf0\x9f\x98\x80",
                   repeated("é", 60) + "\xf0\x9f\x98\x80"}));

TEST_F(utf8_screen, a_reply_takes_no_character_its_buffer_cannot_hold_whole)
{
    show_menu(menus.main_menu);
    push_keys("ééé€a\r");
    // Five bytes are usable beside the terminator. Two é take 4, the third é would make 6 and the
    // € 7, so both are left out whole, and 'a' still fits as the fifth.
    char buffer[6];
    EXPECT_EQ(read_response(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "ééa");
    EXPECT_EQ(cells_utf8(18, 24, 4), "ééa ");
}

TEST_F(utf8_screen, loan_name_typed_shows_as_typed_and_keeps_its_bytes)
{
    push_keys("NCafé\rQ");
    run_setup_menu();
    EXPECT_STREQ(loan.loan_name, "Caf\xc3\xa9");
    int row = 4;
    // Text values end in column 79. Four characters therefore start in column 76, although the
    // accented name has five bytes; after the Backspace below, three start in column 77.
    EXPECT_EQ(cells_utf8(75, row, 6), " Café ");
    // An ASCII name of as many characters ends in the same column.
    push_keys("NCafe\rQ");
    run_setup_menu();
    EXPECT_EQ(cells_utf8(75, row, 6), " Cafe ");
    push_keys("NCafé\b\rQ");
    run_setup_menu();
    EXPECT_STREQ(loan.loan_name, "Caf");
    EXPECT_EQ(cells_utf8(75, row, 6), "  Caf ");
    EXPECT_EQ(message_text(), "");
}

TEST_F(utf8_screen, a_name_stops_at_the_last_character_its_field_holds)
{
    // Forty é are 80 bytes: a 41st would not fit the 81, one more ASCII letter does.
    push_keys("N" + repeated("é", 45) + "x\rQ");
    run_setup_menu();
    std::string stored = repeated("é", 40) + "x";
    EXPECT_EQ(std::string(loan.loan_name), stored);
    EXPECT_EQ(cells_utf8(39, 4, 42), stored + " ");
    EXPECT_EQ(memory_cell_text(38, 4), " ");
}

TEST_F(utf8_screen, text_values_align_and_cut_by_characters)
{
    menu_id id = create_menu(4, "Test", 0, 0, 15, 1, 15, 1);
    char accented[NAME_SIZE] = "ééé";
    char plain[NAME_SIZE] = "abc";
    std::string long_text;
    // Sixty characters, € and é in turn: 30 pairs of 3 + 2 bytes, 150 in all, which fit the 181
    // bytes of too_long.
    for (int i = 0; i < 60; ++i)
        long_text += i % 2 ? "é" : "€";
    char too_long[3 * 60 + 1];
    copy_text(too_long, long_text.c_str());
    add_menu_item(id, 'a', "Name of Loan", accented);
    add_menu_item(id, 'b', "Name of Loan", plain);
    add_menu_item(id, 'c', "Name of Loan", too_long);
    show_menu(id);
    EXPECT_EQ(cells_utf8(76, 4, 5), " ééé ");
    EXPECT_EQ(cells_utf8(76, 9, 5), " abc ");
    // Room for 55: '<' and the last 54 characters, each whole.
    EXPECT_EQ(cells_utf8(25, 14, 56), "<" + long_text.substr(long_text.size() - 54 / 2 * 5) + " ");
}

TEST_F(utf8_screen, messages_are_cut_by_characters)
{
    show_menu(menus.main_menu);
    show_message(repeated("é", 63).c_str());
    EXPECT_EQ(cells_utf8(18, 25, 63), repeated("é", 63));
    show_message(repeated("é", 64).c_str());
    // One character more than the 63 cells: 61 are kept, '>' marks the cut and column 80 stays
    // blank.
    EXPECT_EQ(cells_utf8(18, 25, 63), repeated("é", 61) + "> ");
}

TEST_F(utf8_screen, schedule_file_named_and_headed_with_the_bytes_typed)
{
    set_loan({1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55});
    push_keys("FNCafé\rFprêt.sch\rQSQ");
    run_schedule_menu();
    EXPECT_EQ(cells_utf8(18, 25, 42), "Amortization schedule written to prêt.sch ");
    std::string bytes = read_whole_file("pr\xc3\xaat.sch");
    // The 45 bytes are 38 blanks, the five bytes of the name and the line end. 38 is (80 - 4) / 2;
    // a count of bytes would give 37.
    ASSERT_FALSE(bytes.empty());
    // Centred by its four characters, as a reader's screen shows it.
    EXPECT_EQ(bytes.substr(79, 45), std::string(38, ' ') + "Caf\xc3\xa9\r\n");
}

TEST_F(utf8_screen, profile_keeps_the_bytes_of_its_names)
{
    push_keys("NCafé\rFprêt.sch\rQ");
    run_setup_menu();
    save_profile_file("prêt.prf");
    std::string expected = profile_bytes(0, 0, 0, "pr\xc3\xaat.sch");
    // All 16 bytes are overwritten, the five of the name and 11 zeros, so nothing of what stood
    // there remains in the expected bytes.
    put_bytes(expected, 302, std::string("Caf\xc3\xa9").append(16 - 5, '\0'));
    EXPECT_EQ(read_whole_file("pr\xc3\xaat.prf"), expected);
    // Resets the loan first, so that the names checked below can only have come from the file.
    reset_loan_profile(loan);
    ASSERT_TRUE(load_profile_file("prêt.prf"));
    EXPECT_STREQ(loan.loan_name, "Caf\xc3\xa9");
    EXPECT_STREQ(loan.schedule_file, "pr\xc3\xaat.sch");
}

TEST_F(utf8_screen, titles_and_questions_show_the_last_characters_of_long_names)
{
    show_menu(menus.profile_menu);
    retitle_menus("/loans/prêt_à_taux_zéro_n°1.prf"); // a base name of 24 characters
    // The name is cut to 19 cells, '<' and its last 18 characters. The title then has 17 + 19 + 14
    // = 50 characters and starts in column (80 - 50) / 2 = 15.
    std::string expected = "Tallymar v2.4c3 (<_taux_zéro_n°1.prf) Profile Menu";
    // Centred by its characters: 50 of them.
    EXPECT_EQ(cells_utf8(15, 1, 50), expected);
    EXPECT_EQ(memory_cell_text(14, 1), " ");
    retitle_menus("prêt.prf");
    EXPECT_EQ(std::string(menu_store[menus.profile_menu].title),
              "Tallymar v2.4c3 (prêt.prf) Profile Menu");

    const std::string name = "échéancier_de_prêt_été.sch"; // 26 characters
    // The file has to exist before may_replace runs, since the question is about replacing it. No
    // key is queued, so the question is still on the screen when its cells are read.
    write_whole_file(name, "old");
    EXPECT_FALSE(run_until_key_wait([&] { may_replace(name.c_str()); }));
    EXPECT_EQ(cells_utf8(18, 25, 53), "<er_de_prêt_été.sch already exists - overwrite [y/n]?");
}

TEST_F(utf8_screen, profile_pop_up_fits_and_centres_names_by_characters)
{
    copy_text(loan.schedule_file, "échéancier_prêt.sch"); // 19 characters in 12 cells
    copy_text(loan.profile_file, "/prêts/prêt.prf");
    show_menu(menus.profile_menu);
    EXPECT_FALSE(run_until_key_wait([] { show_profile(menus.profile_menu); }));
    // The title has 28 characters, so (60 - 28) / 2 = 16 blanks stand on each side. The schedule
    // file below keeps '<' and its last 11 characters in its 12 cells.
    EXPECT_EQ(cells_utf8(11, 8, 60), std::string(16, ' ') + "Loan Profile Data (prêt.prf)" +
                                         std::string(16, ' '));
    EXPECT_EQ(cells_utf8(11, 16, 60), " Start Date:       Jan 93     Schedule File: <er_prêt.sch   ");
}

} // namespace
