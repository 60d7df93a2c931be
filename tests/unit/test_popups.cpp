// Pop-up windows and text pages over a menu, read back from the in-memory screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_console.h"
#include "key_wait.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "test_support.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"
#include "toolkit/popup.h"
#include "toolkit/text_page.h"

namespace {

// The pop-up colours given, the frame in fg on bg of the frame.
color_settings popup_colors(int fg, int bg, int frame_fg = 0, int frame_bg = 4)
{
    // Braces set the colours not given here to zero, so the result does not depend on leftover
    // values.
    color_settings c{};
    c.popup_fg = static_cast<int16_t>(fg);
    c.popup_bg = static_cast<int16_t>(bg);
    c.menu_outline_fg = static_cast<int16_t>(frame_fg);
    c.menu_outline_bg = static_cast<int16_t>(frame_bg);
    return c;
}

std::string screen_dump()
{
    // Keeps the whole buffer at its fixed size, so two dumps can be compared directly as strings.
    std::string out(memory_dump_size(true), '\0');
    memory_dump_screen(out.data(), true);
    return out;
}

// The main menu as start-up draws it, in the default colours (body on 3, outline on 4).
void main_menu_drawn()
{
    start_program_state();
    show_menu(menus.main_menu);
}

// The first four values go to open_popup, where -1 for left or top means centred. The last four
// are the expected edges, counted from 1 and inclusive.
struct geometry_case {
    int left, top, width, height;
    int first_col, first_row, last_col, last_row;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter of a case.
void PrintTo(const geometry_case& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << " at " << c.left << "," << c.top;
}

class popup_geometry : public ::testing::TestWithParam<geometry_case> {};

// Looks at all 80 x 25 cells, so a window one cell too large fails as surely as one too small.
TEST_P(popup_geometry, covers_exactly_its_rectangle_in_the_popup_colours)
{
    const geometry_case c = GetParam();
    main_menu_drawn();
    ASSERT_TRUE(open_popup({c.left, c.top, c.width, c.height}, popup_colors(15, 1)));
    // The window edges and the cursor are in screen coordinates, and opening puts the cursor in
    // the window's top left cell.
    EXPECT_EQ(screen.win_left, c.first_col);
    EXPECT_EQ(screen.win_top, c.first_row);
    EXPECT_EQ(screen.win_right, c.last_col);
    EXPECT_EQ(screen.win_bottom, c.last_row);
    EXPECT_EQ(screen.cursor_col, c.first_col);
    EXPECT_EQ(screen.cursor_row, c.first_row);
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            bool inside = col >= c.first_col && col <= c.last_col && row >= c.first_row &&
                          row <= c.last_row;
            // Background 1 marks the pop-up, because the menu beneath uses only 3 and 4.
            EXPECT_EQ(memory_bg_at(col, row) == 1, inside) << col << "," << row;
            if (inside) {
                EXPECT_EQ(memory_char_at(col, row), ' ');
                EXPECT_EQ(memory_fg_at(col, row), 7) << "white body text shows as light grey";
            }
        }
    }
}

// Centring example: width 62 gives a first column of (80 - 62) / 2 + 1 = 10 and a last of 71;
// height 13 gives rows (25 - 13) / 2 + 1 = 7 to 19. The last case covers the whole screen, the
// largest size accepted.
INSTANTIATE_TEST_SUITE_P(cases, popup_geometry,
                         ::testing::Values(geometry_case{-1, -1, 62, 13, 10, 7, 71, 19},
                                           geometry_case{-1, -1, 60, 11, 11, 8, 70, 18},
                                           geometry_case{30, 17, 49, 6, 30, 17, 78, 22},
                                           geometry_case{-1, -1, 80, 25, 1, 1, 80, 25}));

TEST(popup, larger_than_the_screen_is_refused_and_changes_nothing)
{
    struct size_case {
        int width, height;
    };
    // One case is a single column too wide, the other a single row too high, so each limit is
    // tested by itself.
    for (size_case s : {size_case{81, 10}, size_case{40, 26}}) {
        main_menu_drawn();
        std::string before = screen_dump();
        // The screen state is global, so the current colours are copied before the call to show
        // that a refusal leaves them alone.
        unsigned char fg = screen.fg, bg = screen.bg;
        EXPECT_FALSE(open_popup({-1, -1, s.width, s.height}, popup_colors(15, 1))) << s.width;
        EXPECT_EQ(screen_dump(), before);
        EXPECT_EQ(screen.win_left, 1);
        EXPECT_EQ(screen.win_right, 80);
        EXPECT_EQ(screen.win_bottom, 25);
        EXPECT_EQ(screen.fg, fg);
        EXPECT_EQ(screen.bg, bg);
    }
}

TEST(popup, body_at_normal_intensity_and_backgrounds_in_the_low_eight)
{
    struct color_case {
        int16_t fg, bg;
        int shown_fg, shown_bg;
    };
    // Both colours keep their low three bits: 15 becomes 7, 14 becomes 6, 9 becomes 1 and 8
    // becomes 0, while 3 stays as it is.
    for (color_case c : {color_case{15, 1, 7, 1}, color_case{14, 9, 6, 1}, color_case{3, 15, 3, 7},
                         color_case{8, 0, 0, 0}}) {
        main_menu_drawn();
        // Centred, this covers columns 31 to 50 and rows 11 to 15, so the cell read at 40,12 is
        // inside it.
        open_popup({-1, -1, 20, 5}, popup_colors(c.fg, c.bg));
        EXPECT_EQ(memory_fg_at(40, 12), c.shown_fg) << c.fg;
        EXPECT_EQ(memory_bg_at(40, 12), c.shown_bg) << c.bg;
    }
}

TEST(popup_frame, heading_and_footer_centred_in_the_frame_colours)
{
    // The start is (62 - length) / 2 rounded down, but at least 1: length 5 gives 28, length 31
    // gives 15, and lengths 61 and 62 give 0, which is raised to 1.
    struct frame_case {
        int heading_length;
        int start; // window column
    };
    // The footer text of the text pages is 31 characters and starts in column 15.
    for (frame_case c : {frame_case{5, 28}, frame_case{31, 15}, frame_case{59, 1},
                         frame_case{60, 1}, frame_case{61, 1}, frame_case{62, 1}}) {
        main_menu_drawn();
        open_popup({-1, -1, 62, 13}, popup_colors(15, 1));
        std::string heading(static_cast<std::size_t>(c.heading_length), 'T');
        // A different last letter shows whether the end of a long heading was cut off or
        // overwritten.
        heading.back() = 'E';
        draw_popup_frame(62, 13, popup_colors(15, 1, 14, 4), heading.c_str(),
                         "<< Press any key to continue >>");
        // Window column 1 is screen column 10, so a start of 28 is screen column 37.
        int first = 10 + c.start - 1;
        EXPECT_EQ(cells_text(first, 7, c.heading_length), heading) << c.heading_length;
        // A heading starting in the first window column has no frame cell to its left to check.
        if (first > 10) {
            EXPECT_EQ(memory_char_at(first - 1, 7), ' ');
        }
        EXPECT_EQ(cells_text(24, 19, 31), "<< Press any key to continue >>");
        EXPECT_EQ(memory_char_at(23, 19), ' ');
        for (int row : {7, 19}) {
            // Unlike body text, which would show 14 as 6, the frame's foreground is not reduced.
            EXPECT_EQ(memory_fg_at(10, row), 14) << "frame text keeps its intensity";
            EXPECT_EQ(memory_bg_at(10, row), 4);
            EXPECT_EQ(memory_bg_at(71, row), 4);
            EXPECT_EQ(memory_bg_at(72, row), 3) << "the frame stays within the window";
        }
        EXPECT_EQ(memory_bg_at(40, 8), 1);
    }
}

// The pop-up lies over the main menu but is closed with the about menu. The screen must therefore
// match a fresh drawing of the menu passed in, not the cells that were covered.
TEST(popup, close_gives_the_whole_screen_back_and_draws_the_menu)
{
    start_program_state();
    show_menu(menus.about_menu);
    std::string about = screen_dump();
    show_menu(menus.main_menu);
    open_popup({30, 17, 49, 6}, popup_colors(15, 1));
    close_popup(menus.about_menu);
    EXPECT_EQ(screen_dump(), about);
    EXPECT_EQ(screen.win_left, 1);
    EXPECT_EQ(screen.win_top, 1);
    EXPECT_EQ(screen.win_right, 80);
    EXPECT_EQ(screen.win_bottom, 25);
}

// A page of a title and count body lines "Line 1", "Line 2", ..., with an end marker
// unless it is left out.
std::vector<std::string> page_lines(int count)
{
    std::vector<std::string> lines{"Page Title"};
    for (int i = 1; i <= count; ++i)
        lines.push_back("Line " + std::to_string(i));
    return lines;
}

// The result points into the strings of lines, so that vector must outlive the page and stay
// unchanged. This is why the tests keep both in named variables. The end marker is an empty
// string.
std::vector<const char*> page_of(const std::vector<std::string>& lines, bool end_marker = true)
{
    std::vector<const char*> page;
    for (const std::string& s : lines)
        page.push_back(s.c_str());
    if (end_marker)
        page.push_back("");
    return page;
}

// Shows the page over the main menu and stops while it waits for its key.
void page_waiting(text_page page)
{
    // A false result means the run stopped at the key wait, leaving the page on the screen to be
    // read; a run that finishes gives true.
    main_menu_drawn();
    EXPECT_FALSE(
        run_until_key_wait([&] { show_text_page(page, popup_colors(15, 1), menus.main_menu); }));
}

// Ten lines need 13 rows: title in 7, a blank in 8, body in 9 to 18 and footer in 19. The title
// has 10 characters, so (62 - 10) / 2 = 26 is its window column, with 25 blanks before it and 27
// after.
TEST(text_page, ten_lines_fill_rows_7_to_19_with_the_body_at_column_12)
{
    std::vector<std::string> lines = page_lines(10);
    std::vector<const char*> page = page_of(lines);
    page_waiting(page.data());
    EXPECT_EQ(cells_text(10, 7, 62), std::string(25, ' ') + "Page Title" + std::string(27, ' '));
    EXPECT_EQ(cells_text(10, 8, 62), std::string(62, ' '));
    for (int i = 1; i <= 10; ++i) {
        std::string text = "Line " + std::to_string(i);
        EXPECT_EQ(cells_text(10, 8 + i, 62), "  " + text + std::string(60 - text.size(), ' '));
        EXPECT_EQ(memory_fg_at(12, 8 + i), 7);
        EXPECT_EQ(memory_bg_at(12, 8 + i), 1);
    }
    EXPECT_EQ(cells_text(24, 19, 31), "<< Press any key to continue >>");
    // The footer starts in window column 15, which leaves 14 frame cells before it.
    EXPECT_EQ(cells_text(10, 19, 14), std::string(14, ' '));
    for (int row : {7, 19}) {
        EXPECT_EQ(memory_fg_at(36, row), 0);
        EXPECT_EQ(memory_bg_at(10, row), 4);
        EXPECT_EQ(memory_bg_at(71, row), 4);
    }
    for (int col : {9, 72}) {
        EXPECT_EQ(memory_bg_at(col, 12), 3);
    }
    EXPECT_EQ(memory_bg_at(40, 6), 3);
    EXPECT_EQ(memory_bg_at(40, 20), 3);
}

// The height is the number of body lines plus 3, centred with rounding down: 1 line gives 4 rows
// from (25 - 4) / 2 + 1 = 11 to 14, and 17 lines give 20 rows from 3 to 22.
TEST(text_page, height_follows_the_end_marker)
{
    struct height_case {
        int body_lines;
        bool end_marker;
        int top, footer_row, shown;
    };
    // Without an end marker among the first 20 entries, entries 1 to 18 show in 21 rows.
    for (height_case c : {height_case{0, true, 12, 14, 0}, height_case{1, true, 11, 14, 1},
                          height_case{17, true, 3, 22, 17}, height_case{18, true, 3, 23, 18},
                          height_case{19, false, 3, 23, 18}, height_case{25, false, 3, 23, 18}}) {
        std::vector<std::string> lines = page_lines(c.body_lines);
        std::vector<const char*> page = page_of(lines, c.end_marker);
        page_waiting(page.data());
        EXPECT_EQ(cells_text(35, c.top, 10), "Page Title") << c.body_lines;
        EXPECT_EQ(memory_bg_at(40, c.top - 1), 3);
        EXPECT_EQ(cells_text(24, c.footer_row, 31), "<< Press any key to continue >>");
        if (c.footer_row < 23) {
            EXPECT_EQ(memory_bg_at(40, c.footer_row + 1), 3);
        }
        for (int i = 1; i <= c.shown; ++i)
            EXPECT_EQ(cells_text(12, c.top + 1 + i, 8), "Line " + std::to_string(i) +
                                                          std::string(i < 10 ? 2 : 1, ' '));
        // At most 18 body lines may show, so a nineteenth must not appear in any row, including
        // those outside the window.
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(row_text(row).find("Line 19"), std::string::npos) << row;
    }
}

TEST(text_page, any_key_closes_it_and_the_calling_menu_is_drawn_again)
{
    start_program_state();
    show_menu(menus.about_menu);
    std::string about = screen_dump();
    std::vector<std::string> lines = page_lines(4);
    std::vector<const char*> page = page_of(lines);
    // The last key is a zero byte followed by a second byte. Its length is given because a string
    // built from the literal alone would stop at the zero.
    for (std::string key : {std::string("x"), std::string("\r"), std::string("\0;", 2)}) {
        // Drawn anew in each round so that the about menu is not already on the screen when the
        // page closes.
        show_menu(menus.main_menu);
        push_keys(key);
        EXPECT_TRUE(run_until_key_wait(
            [&] { show_text_page(page.data(), popup_colors(15, 1), menus.about_menu); }));
        EXPECT_EQ(memory_keys_left(), 0u) << "an extended key is one key";
        EXPECT_EQ(screen_dump(), about);
        EXPECT_EQ(screen.win_right, 80);
        EXPECT_EQ(screen.win_bottom, 25);
    }
}

} // namespace
