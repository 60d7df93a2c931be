// The help and information pages, the about menu and the rude help, as the user sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_console.h"
#include "key_wait.h"
#include "screens/menus.h"
#include "screens/session.h"
#include "screens/help_pages.h"
#include "app/startup.h"
#include "screens/catalogue.h"
#include "test_support.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

namespace {

// Checks the help and information pages in two ways: as stored text, and as pop-ups drawn by the
// running menus. A page is an array of strings with the title at index 0 and the body from 1 up to
// the first empty string. The screen tests push keys and run the about menu or the whole program
// until it waits for a key again, then read cells and colours from the in-memory console.
// screen_dump returns the entire screen as one string, so a test can compare it before and after,
// or against a menu drawn directly.
std::string screen_dump()
{
    std::string out(memory_dump_size(true), '\0');
    memory_dump_screen(out.data(), true);
    return out;
}

// Counts from index 1 to the first empty string; a line holding one blank does not end the page.
// The main help page stops at index 13 and gives 12. The limit of 20 keeps a page with no empty
// string from being read without end.
int body_lines(text_page page)
{
    int n = 1;
    while (n < 20 && page[n][0] != '\0')
        ++n;
    return n - 1;
}

struct page_case {
    const char* name;
    text_page page;
    const char* title;
    // Body lines only, without the title but with the blank ones.
    int lines;
    std::vector<int> blank_lines; // body lines holding the single blank, from 1
};

class page_layout : public ::testing::TestWithParam<page_case> {};

TEST_P(page_layout, title_line_count_widths_and_blank_rows)
{
    const page_case& c = GetParam();
    EXPECT_STREQ(c.page[0], c.title);
    // Stops the test on a mismatch, because the lines below use c.lines to index the page.
    ASSERT_EQ(body_lines(c.page), c.lines);
    EXPECT_STREQ(c.page[c.lines + 1], "") << "the page ends right after its last line";
    for (int i = 1; i <= c.lines; ++i) {
        // The pop-up is 62 columns wide and the text starts after two blanks, which leaves 60 for
        // a line.
        EXPECT_LE(std::strlen(c.page[i]), 60u) << c.name << " line " << i;
        bool blank = std::strcmp(c.page[i], " ") == 0;
        bool wanted = std::find(c.blank_lines.begin(), c.blank_lines.end(), i) !=
                      c.blank_lines.end();
        EXPECT_EQ(blank, wanted) << c.name << " line " << i;
    }
}

// Each page's last body line is a single blank, which keeps the text apart from the footer. The
// main page therefore has 11 rows of text and a blank twelfth.
INSTANTIATE_TEST_SUITE_P(
    pages, page_layout,
    ::testing::Values(
        page_case{"main", main_help_page, "Main Menu Help", 12, {12}},
        page_case{"loan_size", loan_size_help_page, "Loan Size Menu Help", 6, {6}},
        page_case{"payment_size", payment_size_help_page, "Payment Size Menu Help", 6, {6}},
        page_case{"interest_rate", interest_rate_help_page, "Interest Rate Menu Help", 6, {6}},
        page_case{"num_payments", num_payments_help_page, "Num Payments Menu Help", 12, {6, 12}},
        page_case{"schedule", schedule_help_page, "Schedule Menu Help", 16, {10, 16}},
        page_case{"profile", profile_help_page, "Profile Menu Help", 9, {9}},
        page_case{"setup", setup_help_page, "Setup Menu Help", 8, {8}},
        page_case{"general", about_general_page, "General Information", 16, {5, 12, 16}},
        page_case{"legal", about_legal_page, "Legal  Disclaimer", 17, {3, 11, 17}},
        page_case{"shareware", about_shareware_page, "Shareware Agreement", 10, {5, 10}},
        page_case{"contact", about_contact_page, "Contacting The Author", 13, {5, 7, 9, 13}}),
    [](const ::testing::TestParamInfo<page_case>& page_info) {
        // Becomes part of the test's name, so it may hold only letters, digits and underscores and
        // must be unique in this list.
        return std::string(page_info.param.name);
    });

// Lines whose odd blanks are part of the text and must not be tidied away.
TEST(help_pages, lines_kept_exactly_with_their_odd_blanks)
{
    struct line_case {
        text_page page;
        int line;
        const char* text;
    };
    for (const line_case& c : {
             line_case{main_help_page, 1, "Use the Main Menu to select one of Tallymar's functions."},
             line_case{main_help_page, 9, "  loan payment schedules, with equity and interest totals."},
             line_case{loan_size_help_page, 3, " 'P', 'N', 'I', and 'C' commands to set up the loan"},
             line_case{loan_size_help_page, 4, "parameters, and then the 'S' command to compute the "},
             line_case{payment_size_help_page, 3, "parameters. Use the 'L', 'N', 'I', and 'C'  commands to"},
             line_case{schedule_help_page, 3, " payment, listing principal, interest, total principal to"},
             line_case{schedule_help_page, 8, "the 'S' command to compute and write the amortization file."},
             line_case{num_payments_help_page, 9, "and the impact of additional principle payments can be"},
             line_case{profile_help_page, 6, "current data. The 'V' command will allow you view the"},
             line_case{setup_help_page, 7, "generated file."},
         })
        EXPECT_STREQ(c.page[c.line], c.text);
}

// Joins the body with newlines, so a phrase broken over two lines of the page would not be found;
// each text searched for below has to stand within one line.
std::string page_text(text_page page)
{
    std::string all;
    for (int i = 1; page[i][0] != '\0'; ++i)
        all += std::string(page[i]) + "\n";
    return all;
}

TEST(information_pages, say_what_the_program_is_and_how_to_reach_its_makers)
{
    std::string general = page_text(about_general_page);
    EXPECT_NE(general.find("Tallymar v2.4c3"), std::string::npos);
    EXPECT_NE(general.find("of at least 80x24."), std::string::npos); // the size the screen is served at
    EXPECT_NE(page_text(about_shareware_page).find("MIT"), std::string::npos);
    EXPECT_NE(page_text(about_contact_page).find("@example.org"), std::string::npos);
}

// The about menu, drawn and waiting for keys.
void about_menu_after(const std::string& keys)
{
    // A fresh state for every call, so the messages and tone counts expected below belong to one
    // case and do not add up over the loop.
    start_program_state();
    push_keys(keys);
    EXPECT_FALSE(run_until_key_wait(run_about_menu)) << "the loop should still be waiting";
}

// Background 1 is the pop-up's colour here, so a single such cell anywhere on the 80 by 25 screen
// means a page is still showing.
bool screen_has_popup_colours()
{
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            if (memory_bg_at(col, row) == 1)
                return true;
    return false;
}

struct about_case {
    std::string keys;
    const char* title;
    // The rows of the title and the footer. A page of n lines takes n + 3 rows: title, blank row,
    // body and footer. The shareware page has 10 lines and fills 13 rows, 7 to 19.
    int top, footer_row;
};

void PrintTo(const about_case& c, std::ostream* os) { *os << c.keys; }

class about_pages : public ::testing::TestWithParam<about_case> {};

TEST_P(about_pages, each_key_shows_its_page_centred)
{
    const about_case& c = GetParam();
    about_menu_after(c.keys);
    std::string title = c.title;
    // Centres the title in the pop-up, which is 62 columns wide from column 10. "General
    // Information" has 19 characters, so half the spare room is 21 and the title starts in column
    // 10 + 21 - 1 = 30.
    int col = 10 + static_cast<int>(62 - title.size()) / 2 - 1;
    EXPECT_EQ(cells_text(col, c.top, static_cast<int>(title.size())), title);
    EXPECT_EQ(cells_text(24, c.footer_row, 31), "<< Press any key to continue >>");
    // The row above the title still has background 3, so the pop-up begins at the title. The next
    // check looks at the first body line, two rows below it.
    EXPECT_EQ(memory_bg_at(40, c.top - 1), 3);
    EXPECT_EQ(memory_bg_at(12, c.top + 2), 1);
}

// The legal page, 17 lines, is the tallest: 20 rows, from row 3 to row 22.
INSTANTIATE_TEST_SUITE_P(keys, about_pages,
                         ::testing::Values(about_case{"G", "General Information", 4, 22},
                                           about_case{"g", "General Information", 4, 22},
                                           about_case{"L", "Legal  Disclaimer", 3, 22},
                                           about_case{"s", "Shareware Agreement", 7, 19},
                                           about_case{"C", "Contacting The Author", 5, 20}));

TEST(about_menu, a_key_after_a_page_brings_the_about_menu_back)
{
    start_program_state();
    show_menu(menus.about_menu);
    // The reference is the menu drawn with no keys pressed. In "Gx" the G opens the page and the x
    // only closes it; if x reached the menu as a command, the refusal would show in the dump.
    std::string about = screen_dump();
    about_menu_after("Gx");
    EXPECT_EQ(screen_dump(), about);
    EXPECT_FALSE(screen_has_popup_colours());
}

TEST(about_menu, keys_that_are_no_page)
{
    struct key_case {
        std::string keys;
        std::string message;
        int tones;
    };
    // '~' passes the next key on unchanged, so 'g' is not raised to 'G', matches no page and gets
    // the quiet "not implemented" message. Without '~', a key the menu does not know is refused
    // during selection, with a tone.
    for (const key_case& c :
         {key_case{"~g", "Command not (yet) implemented", 0},
          key_case{"~q", "Command not (yet) implemented", 0},
          key_case{"~X", "Command not (yet) implemented", 0},
          key_case{std::string("~\0;", 3), "Command not (yet) implemented", 0},
          key_case{std::string("\0;", 2), "Invalid menu selection - Again, please?", 1},
          key_case{"h", "Invalid menu selection - Again, please?", 1},
          key_case{"~G", "", 0}}) {
        about_menu_after(c.keys);
        EXPECT_EQ(message_text(), c.message) << c.keys;
        EXPECT_EQ(memory_tone_count(), c.tones) << c.keys;
        // '~' then 'G' still shows the page; every other key here shows none.
        EXPECT_EQ(screen_has_popup_colours(), c.message.empty()) << c.keys;
    }
}

TEST(about_menu, quit_keys_leave_the_loop)
{
    // After '~' Escape arrives as itself and is not turned into 'Q', so the loop has to accept
    // both. In "Gxq" the x closes the page before q quits, and "~gQ" shows that an unknown command
    // does not end the loop.
    for (std::string keys : {"Q", "q", "\x1b", "~Q", "~\x1b", "Gxq", "~gQ"}) {
        start_program_state();
        push_keys(keys);
        EXPECT_TRUE(run_until_key_wait(run_about_menu)) << keys;
        // Nothing may be left over: an unread key would mean the loop ended before its quit key.
        EXPECT_EQ(memory_keys_left(), 0u) << keys;
    }
}

TEST(about_menu, pages_show_with_the_rude_help_on)
{
    start_program_state();
    // The L page must still appear, so the about pages may not be shown through help_handler,
    // which serves the menus' help.
    help_handler = rude_help;
    push_keys("L");
    EXPECT_FALSE(run_until_key_wait(run_about_menu));
    EXPECT_EQ(cells_text(31, 3, 17), "Legal  Disclaimer");
}

TEST(rude_help, leaves_the_menu_as_it_is_and_says_so)
{
    start_program_state();
    show_menu(menus.payment_size_menu);
    std::string before = screen_dump();
    // Given a page and a menu other than the current one, so that drawing either of them would
    // show in the dump or in current_menu.
    rude_help(payment_size_help_page, colors, menus.main_menu);
    EXPECT_EQ(message_text(), "Tough noogies, twit face!");
    std::string after = screen_dump();
    // Everything but the message line (rows 25 of the three dump lines at the end) is unchanged.
    std::size_t row_block = 3 * (80 + 3);
    EXPECT_EQ(after.substr(0, 24 * row_block), before.substr(0, 24 * row_block));
    EXPECT_EQ(current_menu, menus.payment_size_menu);
    EXPECT_EQ(memory_keys_left(), 0u);
}

// The main menu's H and F1 through the whole program, with no colour file about.
class main_menu_help : public ::testing::Test {
protected:
    // A member, so it is constructed before SetUp changes HOME and destroyed after TearDown has
    // run.
    saved_variable saved_home{"HOME"};
    void SetUp() override
    {
        std::string folder = enter_temp_folder();
        // Points HOME at the temporary folder, so that a colour file in the home folder of whoever
        // runs the tests cannot change the colours checked below.
        setenv("HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        leave_temp_folder();
    }
    void run_program(const std::string& keys)
    {
        memory_reset();
        push_keys(keys);
        // A writable array because argv holds char*, and the null after it ends the list as main's
        // convention requires.
        char name[] = "/nonexistent/tallymar";
        char* argv[] = {name, nullptr};
        EXPECT_FALSE(run_until_key_wait([&] { tallymar_main(1, argv); }));
    }
};

TEST_F(main_menu_help, h_and_f1_show_the_main_page_and_a_key_returns)
{
    for (std::string key : {std::string("h"), std::string("H"), std::string("\0;", 2)}) {
        run_program(key);
        // 12 lines: a pop-up of 15 rows from row 6 to row 20.
        EXPECT_EQ(cells_text(10, 6, 62),
                  std::string(23, ' ') + "Main Menu Help" + std::string(25, ' '));
        EXPECT_EQ(cells_text(10, 7, 62), std::string(62, ' '));
        // Body line i stands in row 7 + i: the first in row 8 and the twelfth in row 19, right
        // above the footer. Each is padded to the full 62 columns, so leftovers of the menu
        // underneath would be noticed.
        for (int i = 1; i <= 12; ++i) {
            std::string line = main_help_page[i];
            EXPECT_EQ(cells_text(10, 7 + i, 62), "  " + line + std::string(60 - line.size(), ' '));
        }
        EXPECT_EQ(cells_text(24, 20, 31), "<< Press any key to continue >>");
        EXPECT_EQ(memory_fg_at(12, 8), 7);
        EXPECT_EQ(memory_bg_at(12, 8), 1);
        // Row 21 has the menu's background again, so the pop-up ends with its footer.
        EXPECT_EQ(memory_bg_at(40, 21), 3);

        // The reference menu is drawn directly and not by the program, so the program's own main
        // menu must match it once the blank has closed the page.
        start_program_state();
        show_menu(menus.main_menu);
        std::string menu = screen_dump();
        run_program(key + " ");
        EXPECT_EQ(screen_dump(), menu);
    }
}

TEST_F(main_menu_help, rude_help_shows_no_page)
{
    start_program_state();
    show_menu(menus.main_menu);
    std::string menu = screen_dump();
    // "~R" switches the rude help on, and the h that follows then asks for help.
    run_program("~Rh");
    EXPECT_EQ(message_text(), "Tough noogies, twit face!");
    EXPECT_FALSE(screen_has_popup_colours());
    std::size_t row_block = 3 * (80 + 3);
    // Compares rows 1 to 23 only; row 24 is the command line and row 25 carries the message.
    EXPECT_EQ(screen_dump().substr(0, 23 * row_block), menu.substr(0, 23 * row_block));
    // The second "~R" undoes the first. The page appears only if this run began with the normal
    // help, so the setting may not carry over from the run before.
    run_program("~R~Rh");
    EXPECT_EQ(cells_text(33, 6, 14), "Main Menu Help");
}

} // namespace
