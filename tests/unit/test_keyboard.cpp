// Keys, command selection, typed replies and the message line, on the in-memory screen.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/memory_console.h"
#include "test_support.h"
#include "toolkit/keyboard.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"
#include "toolkit/status_line.h"

namespace {

// A case-insensitive menu with Help (F1) and Quit (Esc), drawn.
menu_id drawn_menu()
{
    memory_reset();
    init_screen();
    menu_id id = create_menu(4, "Keys", 0, 0, 0, 4, 0, 3);
    add_menu_item(id, 'l', "Loan");
    add_menu_item(id, 'h', "Help");
    add_menu_item(id, 'q', "Quit");
    add_item_key(id, 'H', KEY_F1_CODE);
    add_item_key(id, 'Q', KEY_ESC_CODE);
    show_menu(id);
    return id;
}

struct selection_case {
    const char* keys;
    std::size_t key_count;
    int expected;
};

class menu_selection : public ::testing::TestWithParam<selection_case> {};

TEST_P(menu_selection, returns_the_main_key)
{
    menu_id id = drawn_menu();
    const selection_case c = GetParam();
    memory_push_keys(c.keys, c.key_count);
    EXPECT_EQ(get_menu_selection(id), c.expected);
    EXPECT_EQ(memory_keys_left(), 0u);
    EXPECT_EQ(memory_tone_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    keys, menu_selection,
    ::testing::Values(selection_case{"l", 1, 'L'}, selection_case{"L", 1, 'L'},
                      selection_case{"\0;", 2, 'H'},      // F1
                      selection_case{"\x1b", 1, 'Q'},     // Esc
                      selection_case{"~m", 2, 'm'},       // passed unchanged, unmatched
                      selection_case{"~~", 2, '~'},
                      selection_case{"~\0;", 3, KEY_F1_CODE}));

TEST(menu_selection_errors, invalid_key_beeps_and_asks_again)
{
    menu_id id = drawn_menu();
    memory_push_keys("x\0Dq", 4); // 'x', F10, then 'q'
    EXPECT_EQ(get_menu_selection(id), 'Q');
    EXPECT_EQ(memory_tone_count(), 2);
    EXPECT_EQ(message_text(), "Invalid menu selection - Again, please?");
}

TEST(read_key_rules, backquote_redraws_and_reading_goes_on)
{
    menu_id id = drawn_menu();
    show_message("Something on the message line");
    memory_push_keys("`l", 2);
    EXPECT_EQ(get_menu_selection(id), 'L');
    EXPECT_EQ(message_text(), "");
    EXPECT_EQ(cells_text(4, 4, 8), "L - Loan");
}

// Under a page the backquote leaves the grid as it stands (no menu drawn into the
// page's window) and asks for every cell to be sent again; at a menu it also clears the message.
TEST(read_key_rules, backquote_under_a_page_repaints_the_grid_as_it_stands)
{
    drawn_menu();
    con_set_window(20, 8, 60, 14);
    con_set_bg(1);
    con_clear_window();
    con_put_text("A page of help");
    std::string before(memory_dump_size(true), '\0');
    memory_dump_screen(before.data(), true);
    memory_push_keys("`x", 2);
    EXPECT_EQ(read_key(), 'x');
    std::string after(memory_dump_size(true), '\0');
    memory_dump_screen(after.data(), true);
    EXPECT_EQ(after, before);
    EXPECT_EQ(memory_repaint_count(), 1);

    menu_id id = drawn_menu();
    show_message("Something on the message line");
    memory_push_keys("``l", 3);
    EXPECT_EQ(get_menu_selection(id), 'L');
    EXPECT_EQ(memory_repaint_count(), 2);
    EXPECT_EQ(message_text(), "");
}

// What stands over a menu, such as the payout summary, stays through a backquote at the menu.
TEST(read_key_rules, backquote_at_a_menu_keeps_what_stands_over_it)
{
    menu_id id = drawn_menu();
    con_set_window(30, 17, 78, 22);
    con_set_bg(1);
    con_clear_window();
    con_put_text(" # Payments:       11.00");
    con_set_window(1, 1, 80, 25);
    show_message("Amortization schedule written to loan.sch");
    memory_push_keys("`l", 2);
    EXPECT_EQ(get_menu_selection(id), 'L');
    EXPECT_EQ(cells_text(30, 17, 24), " # Payments:       11.00");
    EXPECT_EQ(memory_bg_at(78, 22), 1);
    EXPECT_EQ(message_text(), "");
    EXPECT_EQ(memory_fg_at(18, 25), 0); // cleared in the menu's outline colours
    EXPECT_EQ(memory_bg_at(18, 25), 4);
    EXPECT_EQ(memory_repaint_count(), 1);
}

// In UTF-8 a character of several bytes is one key: one refusal and one beep at
// a menu, and nothing of it left for the next wait. A byte that cannot continue it is a key of its own.
TEST(read_key_rules, a_character_of_several_bytes_is_one_key)
{
    static const struct {
        const char* typed;
        int refusals;
    } cases[] = {
        {"\xc3\xa9", 1},          // é
        {"\xe2\x82\xac", 1},      // €
        {"\xf0\x9f\x98\x80", 1}, // an emoji
        {"\xc3x", 2},             // a lead byte, then x
        {"\xa9", 1},              // a continuation byte alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        menu_id id = drawn_menu();
        con_set_utf8(true);
        memory_push_text(c.typed);
        memory_push_key('l');
        EXPECT_EQ(get_menu_selection(id), 'L');
        EXPECT_EQ(memory_tone_count(), c.refusals);
        EXPECT_EQ(memory_keys_left(), 0u);
        con_set_utf8(false);
    }
}

// The one-key answers: the first byte, an extended key read whole, the backquote a repaint.
TEST(read_key_rules, an_answer_key_is_one_whole_key)
{
    static const struct {
        std::string typed;
        int answer;
        int repaints;
    } cases[] = {
        {"y", 'y', 0}, {"\x03", 3, 0}, {std::string("\0;", 2), 0, 0}, {"`n", 'n', 1}, {"``\r", 13, 2},
    };
    for (const auto& c : cases) {
        drawn_menu();
        push_keys(c.typed);
        EXPECT_EQ(read_answer_key(), c.answer);
        EXPECT_EQ(memory_repaint_count(), c.repaints);
        EXPECT_EQ(memory_keys_left(), 0u);
    }
}

TEST(read_key_rules, extended_keys_add_128)
{
    drawn_menu();
    memory_push_extended(75);
    memory_push_extended(59);
    EXPECT_EQ(read_key(), 203);
    EXPECT_EQ(read_key(), 187);
}

TEST(read_key_rules, ctrl_c_restores_the_screen_and_ends_with_status_1)
{
    EXPECT_EXIT(
        {
            drawn_menu();
            memory_push_key(3);
            read_key();
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(message_line, long_messages_are_cut_with_a_mark)
{
    drawn_menu();
    std::string exact(63, 'm');
    exact.back() = 'E';
    show_message(exact.c_str());
    EXPECT_EQ(cells_text(18, 25, 63), exact);
    std::string longer(64, 'a');
    show_message(longer.c_str());
    EXPECT_EQ(cells_text(18, 25, 63), std::string(61, 'a') + "> ");
    EXPECT_EQ(memory_fg_at(18, 25), 0);
    EXPECT_EQ(memory_bg_at(18, 25), 4);
    clear_message_line();
    EXPECT_EQ(cells_text(17, 25, 64), std::string(64, ' '));
}

struct reply_case {
    std::string typed;
    std::string expected;
};

class typed_reply : public ::testing::TestWithParam<reply_case> {};

TEST_P(typed_reply, line_editing)
{
    drawn_menu();
    const reply_case& c = GetParam();
    push_keys(c.typed);
    char buffer[REPLY_SIZE];
    int16_t n = read_response(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), c.expected);
    EXPECT_EQ(n, static_cast<int16_t>(c.expected.size()));
    // The reply stays visible on the command line.
    EXPECT_EQ(cells_text(18, 24, 63), c.expected + std::string(63 - c.expected.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(
    replies, typed_reply,
    ::testing::Values(reply_case{"\r", ""}, reply_case{"abc\r", "abc"},
                      reply_case{"abc\bd\r", "abd"},
                      reply_case{std::string("12\0K3\r", 6), "13"}, // Left arrow deletes
                      reply_case{std::string("1\0H2\r", 5), "12"},  // other extended keys ignored
                      reply_case{"\b\bok\r", "ok"}, reply_case{"a`\x03~\r", "a`\x03~"},
                      reply_case{std::string(70, 'x') + "\r", std::string(61, 'x')},
                      reply_case{std::string(61, 'y') + "\bz\r", std::string(60, 'y') + "z"}));

} // namespace
