// Texts and blanks as they land in the grid's cells: runs of plain text put
// several cells at a time, and blanks put over blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_console.h"
#include "console/screen_model.h"

namespace {

struct text_case {
    bool utf8;
    int col, row;                    // where the text starts
    std::string text;
    std::vector<std::string> cells;  // from the start on, as a user's terminal shows them
    int cursor_col, cursor_row;      // where the text leaves the cursor
};

void PrintTo(const text_case& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class screen_text : public ::testing::TestWithParam<text_case> {};

// By the fast route and by the plain one alike.
TEST_P(screen_text, lands_a_character_a_cell)
{
    const text_case& c = GetParam();
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast puts" : "plain puts");
        memory_reset();
        con_set_fast_puts(fast);
        con_set_utf8(c.utf8);
        con_goto(c.col, c.row);
        con_put_text(c.text.c_str());
        con_set_fast_puts(true);
        int col = c.col, row = c.row;
        for (const std::string& cell : c.cells) {
            EXPECT_EQ(memory_cell_text(col, row), cell) << "at column " << col << " of row " << row;
            if (++col > SCREEN_COLS) {
                col = 1;
                ++row;
            }
        }
        EXPECT_EQ(memory_cell_text(col, row), " ") << "the cell after the text";
        EXPECT_EQ(con_cursor_col(), c.cursor_col);
        EXPECT_EQ(con_cursor_row(), c.cursor_row);
    }
}

const std::string replacement = "\xef\xbf\xbd"; // U+FFFD

INSTANTIATE_TEST_SUITE_P(
    runs, screen_text,
    ::testing::Values(
        // Eleven cells end at the last column; the cursor wraps to the next row.
        text_case{false, 70, 1, "ABCDEFGHIJK",
                  {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"}, 1, 2},
        // One more goes on at the next row's start.
        text_case{false, 70, 1, "ABCDEFGHIJKL",
                  {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}, 2, 2},
        // Fifteen: eight at once, then the last seven.
        text_case{false, 1, 3, "abcdefghijklmno",
                  {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"}, 16, 3},
        // A byte that is no plain character after eight plain ones, and plain ones after it.
        text_case{false, 1, 4, "abcdefghij\x80klmnopqrs",
                  {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "\x80", "k", "l", "m", "n",
                   "o", "p", "q", "r", "s"},
                  21, 4},
        // A control byte ninth, in byte mode a cell of its own.
        text_case{false, 1, 5, "abcdefgh\x01", {"a", "b", "c", "d", "e", "f", "g", "h", "\x01"}, 10, 5},
        // In UTF-8 mode, a character of two bytes after eight ASCII ones, and one more after it.
        text_case{true, 1, 6, "abcdefgh\xc3\xa9!",
                  {"a", "b", "c", "d", "e", "f", "g", "h", "\xc3\xa9", "!"}, 11, 6},
        // The text ends inside a character.
        text_case{true, 1, 7, "abcdefghi\xc3", {"a", "b", "c", "d", "e", "f", "g", "h", "i", replacement},
                  11, 7}));

// The colours of every cell of a row from a column on, as one code each.
std::string row_colors(int row, int from_col)
{
    std::string codes;
    for (int col = from_col; col <= SCREEN_COLS; ++col)
        codes += static_cast<char>('0' + memory_fg_at(col, row) * 8 + memory_bg_at(col, row));
    return codes;
}

struct blank_case {
    const char* name;
    void (*draw)();
    int row;
    std::string text; // the row's first cells after the drawing
    int fg, bg;       // the colours of every cell of the row past the text
};

void PrintTo(const blank_case& c, std::ostream* os) { *os << c.name; }

class screen_blanks : public ::testing::TestWithParam<blank_case> {};

TEST_P(screen_blanks, take_the_colours_they_are_put_in)
{
    const blank_case& c = GetParam();
    memory_reset();
    c.draw();
    char text[SCREEN_COLS + 1];
    memory_row_text(c.row, 1, static_cast<int>(c.text.size()) + 1, text);
    EXPECT_EQ(text, c.text);
    const int past = static_cast<int>(c.text.size()) + 1;
    EXPECT_EQ(row_colors(c.row, past),
              std::string(static_cast<std::size_t>(SCREEN_COLS - past + 1),
                          static_cast<char>('0' + c.fg * 8 + c.bg)));
    for (int col = past; col <= SCREEN_COLS; ++col)
        ASSERT_EQ(memory_char_at(col, c.row), ' ') << "at column " << col;
}

INSTANTIATE_TEST_SUITE_P(
    fills, screen_blanks,
    ::testing::Values(
        // Blanks over blanks of other colours: the same characters, the new colours.
        blank_case{"cleared_again_in_other_colours",
                   [] {
                       con_set_bg(1);
                       con_clear_window();
                       con_set_fg(14);
                       con_set_bg(2);
                       con_clear_window();
                   },
                   9, "", 14, 2},
        // A row cleared, written on, then cleared in the same colours loses the text.
        blank_case{"written_on_then_cleared_the_same",
                   [] {
                       con_set_bg(1);
                       con_clear_window();
                       con_goto(3, 9);
                       con_put_text("label text");
                       con_clear_window();
                   },
                   9, "", 7, 1},
        // One cell put by itself is cleared too.
        blank_case{"one_cell_then_cleared_the_same",
                   [] {
                       con_set_bg(1);
                       con_clear_window();
                       con_goto(SCREEN_COLS, 9);
                       con_put_char('x');
                       con_clear_window();
                   },
                   9, "", 7, 1},
        // The end of a line cleared in other colours after text, over blanks of the first.
        blank_case{"end_of_line_in_other_colours",
                   [] {
                       con_set_bg(1);
                       con_clear_window();
                       con_goto(1, 9);
                       con_put_text("abc       xyz");
                       con_set_bg(3);
                       con_goto(4, 9);
                       con_clear_eol();
                   },
                   9, "abc", 7, 3}));

} // namespace
