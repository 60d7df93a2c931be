// Help pages, the rude help and the colour file, in the real terminal.
#include "e2e_test.h"

#include <string>

namespace {

const char* const main_help_lines[] = {
    "Use the Main Menu to select one of Tallymar's functions.",
    "o The 'L' command allows you to determine the size of loan",
    "  that results from the parameters you enter.",
    "o The 'P' command allows you to compute the payment size",
    "  that results from the parameters you enter.",
    "o The 'N' command allows you to determine the number",
    "  of payments required by the parameters you enter.",
    "o The 'S' command allows you to generate, view, and save",
    "  loan payment schedules, with equity and interest totals.",
    "o The 'F' command allows you to save your loan data to a",
    "  loan profile file, or restore previously saved data.",
    " ",
};

} // namespace

// F1 and H show the main help page, 62 by 15 from column 10, row 6; any key brings the menu back.
TEST_P(e2e_test, f1_and_h_show_the_main_help_page)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    std::string menu = screen();
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "F1" : "H");
        if (way == 0)
            e2e_press(s, E2E_F1);
        else
            e2e_type(s, "h");
        ASSERT_TRUE(e2e_wait_text(s, "<< Press any key to continue >>", 20, 24, E2E_TIMEOUT_MS))
            << screen();
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(text_at(6, 10, 62), std::string(23, ' ') + "Main Menu Help" + std::string(25, ' '))
            << screen();
        EXPECT_EQ(text_at(7, 10, 62), std::string(62, ' '));
        for (int i = 0; i < 12; ++i) {
            std::string line = main_help_lines[i];
            EXPECT_EQ(text_at(8 + i, 10, 62), "  " + line + std::string(60 - line.size(), ' '))
                << "row " << 8 + i;
        }
        // Frame rows black on red, the body light grey on blue, the menu around it untouched.
        for (int r : {6, 20}) {
            EXPECT_EQ(e2e_cell_at(s, r, 10).pc_bg, 4);
            EXPECT_EQ(e2e_cell_at(s, r, 71).pc_bg, 4);
            EXPECT_EQ(e2e_cell_at(s, r, 33).pc_fg, 0);
        }
        EXPECT_EQ(e2e_cell_at(s, 8, 12).pc_fg, 7);
        EXPECT_EQ(e2e_cell_at(s, 8, 12).pc_bg, 1);
        EXPECT_EQ(e2e_cell_at(s, 12, 9).pc_bg, 3);
        EXPECT_EQ(e2e_cell_at(s, 12, 72).pc_bg, 3);
        EXPECT_EQ(e2e_cell_at(s, 21, 40).pc_bg, 3);
        e2e_type(s, " ");
        ASSERT_TRUE(e2e_wait_gone(s, "Main Menu Help", E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(screen(), menu);
    }
}

// With the rude help on, H leaves the menu as it is and answers on the message line.
TEST_P(e2e_test, rude_help_shows_no_page)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    std::string menu = screen();
    e2e_type(s, "~R");
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "H");
    ASSERT_TRUE(e2e_wait_text(s, "Tough noogies, twit face!", 25, 18, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(screen().find("Main Menu Help"), std::string::npos) << screen();
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(row(r), menu.substr(static_cast<std::size_t>(r - 1) * 81, 80)) << "row " << r;
    EXPECT_EQ(e2e_cell_at(s, 12, 40).pc_bg, 3);
    e2e_type(s, "~R");
    ASSERT_TRUE(wait_idle());
    e2e_press(s, E2E_F1);
    ASSERT_TRUE(e2e_wait_text(s, "Main Menu Help", 6, 33, E2E_TIMEOUT_MS)) << screen();
}

// A colour file in the working directory: a bright background shows as its low colour.
TEST_P(e2e_test, colour_file_sets_the_menu_body_on_blue)
{
    write_file("TALLYMAR.INI", "; menu body\r\nmenu_item_bg LIGHTBLUE\r\n");
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(message(), "");
    for (int r = 2; r <= 23; ++r) {
        EXPECT_EQ(e2e_cell_at(s, r, 1).pc_bg, 1) << "row " << r;
        EXPECT_EQ(e2e_cell_at(s, r, 80).pc_bg, 1) << "row " << r;
    }
    EXPECT_EQ(e2e_cell_at(s, 4, 4).pc_fg, 0);
    EXPECT_EQ(e2e_cell_at(s, 4, 4).pc_bg, 1);
    EXPECT_EQ(e2e_cell_at(s, 1, 1).pc_bg, 4);
    EXPECT_EQ(e2e_cell_at(s, 25, 1).pc_bg, 4);
}

// A bad word is named once the main menu is drawn, and every colour stays at its default.
TEST_P(e2e_test, colour_file_with_a_bad_word_is_reported)
{
    struct bad_case {
        const char* text;
        const char* word;
    };
    for (bad_case c : {bad_case{"menu_item_bg LIGHTBLUE\npopup_bg PURPLE\n", "PURPLE"},
                       bad_case{"menu_item_bg LIGHTBLUE\nmenu_body_bg BLUE\n", "menu_body_bg"}}) {
        SCOPED_TRACE(c.word);
        write_file("TALLYMAR.INI", c.text);
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(message(), std::string("TALLYMAR.INI error - Bad keyword: ") + c.word) << screen();
        EXPECT_EQ(e2e_cell_at(s, 10, 40).pc_bg, 3);
        EXPECT_EQ(e2e_cell_at(s, 4, 4).pc_fg, 0);
        EXPECT_EQ(e2e_cell_at(s, 1, 1).pc_bg, 4);
        EXPECT_EQ(e2e_cell_at(s, 25, 18).pc_fg, 0);
    }
}
