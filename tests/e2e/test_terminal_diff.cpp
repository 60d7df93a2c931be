// The terminal diff against the whole repaint: random screens sent both ways
// to a terminal emulator show the same cells, colours and cursor.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

// What a cell shows: a blank's foreground and boldness show nothing.
struct shown {
    char ch;
    int fg, bg;
    bool bold;
    // Fields that cannot be seen are set to fixed values, so a bold blank in foreground 7 equals a
    // plain blank in foreground 2 when their backgrounds match.
    explicit shown(const e2e_cell& cell)
        : ch(cell.ch), fg(cell.ch == ' ' ? 0 : cell.fg), bg(cell.bg),
          bold(cell.ch != ' ' && cell.bold)
    {
    }
    bool operator==(const shown&) const = default;
};

// The first cell where the two terminals differ, as text; empty when none does.
std::string first_difference(e2e_session* a, e2e_session* b, int rows)
{
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 80; ++c) {
            e2e_cell x = e2e_cell_at(a, r, c), y = e2e_cell_at(b, r, c);
            // The comparison uses the reduced cells but the message prints the raw ones, so a
            // blank's foreground or boldness may differ in the text without being the cause.
            if (!(shown(x) == shown(y)))
                return "row " + std::to_string(r) + " column " + std::to_string(c) + ": '" +
                       std::string(1, x.ch) + "' " + std::to_string(x.fg) + "/" + std::to_string(x.bg) +
                       (x.bold ? " bold" : "") + " through the diff, '" + std::string(1, y.ch) + "' " + std::to_string(y.fg) + "/" +
                       std::to_string(y.bg) + (y.bold ? " bold" : "") + " repainted";
        }
    // The cursors are compared only once every cell matches, so a reported cell difference says
    // nothing about the cursor.
    int ra = 0, ca = 0, rb = 0, cb = 0;
    e2e_cursor(a, &ra, &ca);
    e2e_cursor(b, &rb, &cb);
    if (ra != rb || ca != cb)
        return "the cursor at " + std::to_string(ra) + "," + std::to_string(ca) + " through the diff, at " +
               std::to_string(rb) + "," + std::to_string(cb) + " repainted";
    return "";
}

// Returns a session that has gone idle and is ready for keys, or null; the caller ends it with
// e2e_end.
e2e_session* start_driver(const char* term, int rows, const std::string& seed, const char* mode)
{
    // No count is passed with the arguments, so the null pointer marks their end.
    const char* args[] = {seed.c_str(), mode, nullptr};
    e2e_options o = e2e_default_options(DIFF_DRIVER_PATH);
    o.args = args;
    o.term = term;
    o.rows = rows;
    e2e_session* s = e2e_start(&o);
    // A driver that starts but never settles is ended here, because the null result leaves the
    // caller no session to end.
    if (s && !e2e_wait_idle(s, E2E_TIMEOUT_MS)) {
        e2e_end(s);
        return nullptr;
    }
    return s;
}

} // namespace

// Four terminal types, two heights and three seeds make 24 pairs of sessions, each compared after
// 100 steps.
TEST(terminal_diff, random_screens_show_the_same_through_the_diff_as_repainted_whole)
{
    for (const char* term : {"xterm-256color", "screen-256color", "linux", "ansi"}) {
        for (int rows : {25, 24}) {
            for (int seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::string(term) + ", " + std::to_string(rows) + " rows, seed " +
                             std::to_string(seed));
                // Both drivers get the same seed and differ only in the mode, so any difference on
                // screen comes from the way it was drawn.
                e2e_session* diff = start_driver(term, rows, std::to_string(seed), "diff");
                e2e_session* full = start_driver(term, rows, std::to_string(seed), "full");
                ASSERT_NE(diff, nullptr);
                ASSERT_NE(full, nullptr);
                for (int step = 1; step <= 100; ++step) {
                    e2e_type(diff, "k");
                    e2e_type(full, "k");
                    // Both sides must be idle before their cells are read, or a half-drawn screen
                    // would count as a difference.
                    ASSERT_TRUE(e2e_wait_idle(diff, E2E_TIMEOUT_MS)) << "step " << step;
                    ASSERT_TRUE(e2e_wait_idle(full, E2E_TIMEOUT_MS)) << "step " << step;
                    std::string difference = first_difference(diff, full, rows);
                    ASSERT_EQ(difference, "") << "after step " << step;
                }
                e2e_type(diff, "q");
                e2e_type(full, "q");
                // A wrong exit code is reported without leaving the test, so both sessions are
                // still ended below.
                EXPECT_EQ(e2e_wait_exit(diff, E2E_TIMEOUT_MS).code, 0);
                EXPECT_EQ(e2e_wait_exit(full, E2E_TIMEOUT_MS).code, 0);
                e2e_end(diff);
                e2e_end(full);
            }
        }
    }
}
