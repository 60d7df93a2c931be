// The screen model held to account: its fast route for runs of plain text against
// the plain one over random texts, and the caches it keeps beside the cells
// against the cells themselves after random drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_console.h"
#include "console/screen_model.h"

namespace {

using grid = screen_cell[SCREEN_ROWS][SCREEN_COLS];

// Random drawing, the same for a seed: texts of ASCII runs, UTF-8 characters,
// bytes of no character and control bytes, put where they wrap at the window's
// right edge and run on past its last row (the model's scroll: the last row is
// written over); clears, windows, colours, both modes, and the backend's
// compares, which take the cells as shown and unmark the rows.
class random_drawing {
public:
    explicit random_drawing(unsigned seed) : random(seed) {}

    // One operation; what it was, for failure messages.
    std::string step(grid& shown)
    {
        switch (pick(0, 12)) {
        case 0:
        case 1:
        case 2: {
            std::string t = text();
            con_put_text(t.c_str());
            return "put_text " + testing::PrintToString(t);
        }
        case 3: {
            std::string t = text();
            for (char c : t)
                con_put_char(c);
            return "put_char each of " + testing::PrintToString(t);
        }
        case 4: {
            const int width = screen.win_right - screen.win_left + 1;
            const int height = screen.win_bottom - screen.win_top + 1;
            // Near the right edge and the last row more often than not; now and then outside.
            const int col = pick(0, 1) ? width - pick(0, 12) : pick(0, width + 1);
            const int row = pick(0, 1) ? height - pick(0, 2) : pick(0, height + 1);
            con_goto(col, row);
            return "goto " + std::to_string(col) + "," + std::to_string(row);
        }
        case 5: {
            if (pick(0, 1)) {
                con_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
                return "whole window";
            }
            const int left = pick(1, SCREEN_COLS), top = pick(1, SCREEN_ROWS);
            const int right = pick(0, 1) ? SCREEN_COLS : pick(left - 1, SCREEN_COLS);
            const int bottom = pick(top - 1, SCREEN_ROWS);
            con_set_window(left, top, right, bottom);
            return "window " + std::to_string(left) + "," + std::to_string(top) + "," +
                   std::to_string(right) + "," + std::to_string(bottom);
        }
        case 6:
            con_clear_window();
            return "clear_window";
        case 7:
            con_clear_eol();
            return "clear_eol";
        case 8: {
            const int fg = pick(0, 2) ? pick(0, 15) : screen.fg, bg = pick(0, 2) ? pick(0, 7) : screen.bg;
            con_set_fg(fg);
            con_set_bg(bg);
            if (pick(0, 3) == 0)
                con_low_intensity();
            return "colours " + std::to_string(screen.fg) + " on " + std::to_string(screen.bg);
        }
        case 9: {
            const bool on = pick(0, 1) != 0;
            con_set_utf8(on);
            return on ? "utf8 on" : "utf8 off";
        }
        case 10: {
            // Half the time the last row drawn whole drawn again, so that it often shows already.
            if (pick(0, 1) || last_row_text.empty()) {
                last_row_col = pick(0, 4) ? pick(1, 20) : pick(0, SCREEN_COLS + 1);
                last_row = pick(0, SCREEN_ROWS + 1);
                last_row_text = pick(0, 3) ? plain_text(pick(0, 30)) : text();
            }
            con_put_row(last_row_col, last_row, last_row_text.c_str());
            return "put_row " + std::to_string(last_row_col) + "," + std::to_string(last_row) + " " +
                   testing::PrintToString(last_row_text);
        }
        default:
            std::memcpy(shown, screen.cells, sizeof shown);
            for (bool& drawn : screen.row_drawn)
                drawn = false;
            return "shown";
        }
    }

private:
    std::mt19937 random;
    int last_row_col = 1, last_row = 1;
    std::string last_row_text;

    std::string plain_text(int n)
    {
        std::string t;
        for (; n > 0; --n)
            t += static_cast<char>(pick(0x20, 0x7e));
        return t;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // A text of pieces: mostly plain runs, long enough to wrap at the window's edge.
    std::string text()
    {
        static const char* const characters[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xd0\x96"};
        static const char controls[] = "\n\r\t\x01\x1b\x7f\x1f";
        std::string t;
        for (int pieces = pick(1, 6); pieces > 0; --pieces) {
            switch (pick(0, 9)) {
            case 0:
            case 1:
                t += characters[pick(0, 3)];
                break;
            case 2:
                t += static_cast<char>(pick(0x80, 0xff)); // no character, or one cut short
                break;
            case 3:
                t += controls[pick(0, 6)];
                break;
            default:
                for (int n = pick(1, 90); n > 0; --n)
                    t += static_cast<char>(pick(0x20, 0x7e));
            }
        }
        return t;
    }
};

// Everything the model shows and keeps, as the backend and the tests read it.
struct model_state {
    screen_state state;
    std::string what; // the step that led to it
};

// With rows_kept, a row a (the fast route) has marked drawn must be marked in b
// too, but not the other way round, and where the run like the last starts may
// differ: a row drawn whole again over the same cells is left as it was by the
// fast route, its mark and caches too (which the caches' check holds to account).
std::string first_difference(const screen_state& a, const screen_state& b, bool rows_kept = false)
{
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        for (int c = 0; c < SCREEN_COLS; ++c)
            if (std::memcmp(&a.cells[r][c], &b.cells[r][c], sizeof(screen_cell)) != 0)
                return "the cell at row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1);
        if (rows_kept ? a.row_drawn[r] && !b.row_drawn[r] : a.row_drawn[r] != b.row_drawn[r])
            return "row_drawn of row " + std::to_string(r + 1);
        if (!rows_kept && a.same_as_last_from[r] != b.same_as_last_from[r])
            return "same_as_last_from of row " + std::to_string(r + 1);
    }
    if (a.cursor_col != b.cursor_col || a.cursor_row != b.cursor_row)
        return "the cursor";
    if (a.win_left != b.win_left || a.win_top != b.win_top || a.win_right != b.win_right ||
        a.win_bottom != b.win_bottom)
        return "the window";
    if (a.fg != b.fg || a.bg != b.bg)
        return "the colours";
    return "";
}

class screen_model : public ::testing::Test {
protected:
    void TearDown() override
    {
        con_set_fast_puts(true);
        memory_reset();
    }

    // The drawing of a seed, on a fresh screen, by the route given: the model
    // after each step; with check, the caches checked after each step too.
    std::vector<model_state> draw(unsigned seed, bool fast, bool check)
    {
        memory_reset();
        con_set_fast_puts(fast);
        random_drawing drawing(seed);
        std::vector<model_state> states;
        for (int i = 0; i < steps; ++i) {
            std::string what = drawing.step(shown);
            states.push_back({screen, what});
            if (const char* fault = check ? con_model_fault(shown) : nullptr) {
                ADD_FAILURE() << "seed " << seed << (fast ? ", fast" : ", plain") << ", step " << i << ": "
                              << what << ": " << fault;
                break;
            }
        }
        con_set_fast_puts(true);
        return states;
    }

    static constexpr unsigned seeds = 300;
    static constexpr int steps = 80;
    grid shown{};
};

TEST_F(screen_model, fast_and_plain_puts_make_the_same_screen)
{
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        const std::vector<model_state> fast = draw(seed, true, false);
        const std::vector<model_state> plain = draw(seed, false, false);
        ASSERT_EQ(fast.size(), plain.size()) << "seed " << seed;
        bool row_put = false; // a row drawn whole since the backend last compared
        for (std::size_t i = 0; i < fast.size(); ++i) {
            ASSERT_EQ(fast[i].what, plain[i].what);
            if (fast[i].what == "shown")
                row_put = false;
            else if (fast[i].what.starts_with("put_row"))
                row_put = true;
            std::string differs = first_difference(fast[i].state, plain[i].state, row_put);
            ASSERT_EQ(differs, "") << "seed " << seed << ", step " << i << ": " << fast[i].what;
        }
    }
}

TEST_F(screen_model, the_caches_hold_after_random_drawing_by_either_route)
{
    for (unsigned seed = 1; seed <= seeds; ++seed)
        for (bool fast : {true, false})
            draw(seed, fast, true);
}

struct row_put {
    const char* name;
    void (*before)(); // drawing on a fresh screen before the backend compares
    int col, row;
    const char* text;
    int marked;         // the screen's row the plain route marks drawn
    bool left_unmarked; // the fast route finds it already showing the row
};

void PrintTo(const row_put& c, std::ostream* os) { *os << c.name; }

class screen_model_rows : public screen_model, public ::testing::WithParamInterface<row_put> {};

// Both routes from the same screen: the same cells, caches and cursor; the row
// left unmarked by the fast route only when it already showed the same, and the
// caches holding against what the backend showed.
TEST_P(screen_model_rows, a_row_drawn_whole_comes_out_as_drawn_by_the_plain_route)
{
    const row_put& c = GetParam();
    screen_state after[2];
    for (bool fast : {false, true}) {
        memory_reset();
        con_set_fg(14);
        con_set_bg(1);
        c.before();
        std::memcpy(shown, screen.cells, sizeof shown);
        for (bool& drawn : screen.row_drawn)
            drawn = false;
        con_set_fast_puts(fast);
        con_put_row(c.col, c.row, c.text);
        con_set_fast_puts(true);
        ASSERT_EQ(con_model_fault(shown), nullptr) << (fast ? "fast" : "plain");
        after[fast] = screen;
    }
    EXPECT_EQ(first_difference(after[1], after[0], true), "");
    EXPECT_TRUE(after[0].row_drawn[c.marked - 1]);
    EXPECT_EQ(after[1].row_drawn[c.marked - 1], !c.left_unmarked);
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        if (r != c.marked - 1) {
            EXPECT_EQ(after[1].row_drawn[r], after[0].row_drawn[r]) << "row " << r + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    rows, screen_model_rows,
    ::testing::Values(
        row_put{"the_same_text_again", [] { con_put_row(1, 24, "Command        :"); }, 1, 24, "Command        :", 24, true},
        row_put{"the_same_text_in_the_middle", [] { con_put_row(30, 1, "Main Menu"); }, 30, 1, "Main Menu", 1, true},
        row_put{"other_text", [] { con_put_row(1, 24, "Command        :"); }, 1, 24, "Prompt/Response:", 24, false},
        row_put{"the_same_text_one_column_on", [] { con_put_row(30, 1, "Main Menu"); }, 31, 1, "Main Menu", 1, false},
        row_put{"the_same_text_in_other_colours",
                [] {
                    con_set_fg(7);
                    con_put_row(1, 25, "Prompt/Response:");
                    con_set_fg(14);
                },
                1, 25, "Prompt/Response:", 25, false},
        row_put{"more_after_the_text", [] { con_put_row(1, 25, "Prompt/Response: Invalid"); }, 1, 25, "Prompt/Response:", 25, false},
        row_put{"a_text_to_the_last_column",
                [] { con_put_row(71, 2, "0123456789"); }, 71, 2, "0123456789", 2, false},
        row_put{"a_text_past_the_last_column",
                [] { con_put_row(75, 2, "0123456789"); }, 75, 2, "0123456789", 2, false},
        row_put{"a_character_of_several_bytes",
                [] {
                    con_set_utf8(true);
                    con_put_row(3, 4, "caf\xc3\xa9");
                },
                3, 4, "caf\xc3\xa9", 4, false},
        row_put{"in_a_window",
                [] {
                    con_set_window(10, 5, 40, 12);
                    con_put_row(2, 3, "inside");
                },
                2, 3, "inside", 7, true},
        row_put{"a_row_outside_the_window",
                [] { con_set_window(10, 5, 40, 12); }, 2, 9, "outside", 5, false}),
    [](const ::testing::TestParamInfo<row_put>& each) { return std::string(each.param.name); });

struct broken_cache {
    const char* name;
    void (*draw)();  // drawing the check passes
    void (*break_it)(); // a cache or cell changed behind the model's back
    const char* fault;  // what the check says then
};

void PrintTo(const broken_cache& c, std::ostream* os) { *os << c.name; }

class screen_model_check : public screen_model, public ::testing::WithParamInterface<broken_cache> {};

TEST_P(screen_model_check, catches_a_broken_cache)
{
    const broken_cache& c = GetParam();
    memory_reset();
    con_set_bg(1);
    con_clear_window();
    std::memcpy(shown, screen.cells, sizeof shown);
    for (bool& drawn : screen.row_drawn)
        drawn = false;
    c.draw();
    ASSERT_EQ(con_model_fault(shown), nullptr);
    c.break_it();
    const char* fault = con_model_fault(shown);
    ASSERT_NE(fault, nullptr);
    EXPECT_NE(std::string(fault).find(c.fault), std::string::npos) << fault;
}

INSTANTIATE_TEST_SUITE_P(
    broken, screen_model_check,
    ::testing::Values(
        broken_cache{"a_drawn_row_left_unmarked", [] { con_goto(5, 7); con_put_text("label"); },
                     [] { screen.row_drawn[6] = false; }, "row 7, column 1"},
        broken_cache{"the_run_like_the_last_starting_too_soon", [] { con_goto(70, 3); con_put_text("text"); },
                     [] { screen.same_as_last_from[2] = 60; }, "same_as_last_from starts before"},
        broken_cache{"the_run_like_the_last_starting_past_the_row", [] {},
                     [] { screen.same_as_last_from[4] = SCREEN_COLS; }, "same_as_last_from is past"},
        broken_cache{"a_blank_row_drawn_on_behind_its_back", [] {},
                     [] {
                         for (screen_cell& cell : screen.cells[9])
                             cell.ch = 'x';
                     },
                     "known to be blanks"},
        broken_cache{"a_cell_that_is_no_whole_word", [] { con_put_text("x"); },
                     [] { screen.cells[0][0].unused = 1; }, "one word"}),
    [](const ::testing::TestParamInfo<broken_cache>& each) { return std::string(each.param.name); });

} // namespace
