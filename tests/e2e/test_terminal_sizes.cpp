// The terminal's usual 80x24, one row short of the screen: every screen shows
// all its text with one blank row left out; a terminal smaller still at start
// shows the size notice until it is made larger.
#include "e2e_test.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

struct shown_cell {
    char ch;
    int fg, bg;
    bool operator==(const shown_cell&) const = default;
};
using shown_row = std::vector<shown_cell>;

std::vector<shown_row> rows_of(e2e_session* s, int rows)
{
    std::vector<shown_row> out(static_cast<size_t>(rows));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 80; ++c) {
            e2e_cell cell = e2e_cell_at(s, r, c);
            out[static_cast<size_t>(r - 1)].push_back({cell.ch, cell.pc_fg, cell.pc_bg});
        }
    return out;
}

bool blank(const shown_row& row)
{
    for (const shown_cell& cell : row)
        if (cell.ch != ' ')
            return false;
    return true;
}

// The row of the full screen that the short one leaves out: one without text,
// with every other row shown in order, cell for cell; -1 when there is none.
int row_left_out(const std::vector<shown_row>& full, const std::vector<shown_row>& short_screen)
{
    for (size_t left = 0; left < full.size(); ++left) {
        if (!blank(full[left]))
            continue;
        std::vector<shown_row> rest = full;
        rest.erase(rest.begin() + static_cast<long>(left));
        if (rest == short_screen)
            return static_cast<int>(left) + 1;
    }
    return -1;
}

std::string screen_of(e2e_session* s)
{
    std::string out(81 * 25 + 1, '\0');
    e2e_screen_text(s, out.data(), out.size());
    out.resize(std::strlen(out.c_str()));
    return out;
}

} // namespace

// Every screen the program has, in 80x25 and in 80x24 side by side: the short
// one is the full one without one of its blank rows.
TEST_P(e2e_test, every_screen_shows_whole_on_24_rows)
{
    static const struct {
        const char* keys; // after the step before
        const char* shown;
    } steps[] = {
        {"", "Main Menu"},
        {"h", "Main Menu Help"},
        {" ", "Compute Loan Size"},
        {"~x", "Say what, Dudes?"},
        {"l", "Loan Size Menu"},          {"h", "Loan Size Menu Help"},  {" q", "Compute Loan Size"},
        {"p", "Payment Size Menu"},       {"h", "Help"},                 {" q", "Compute Loan Size"},
        {"i", "Interest Rate Menu"},      {"h", "Help"},                 {" q", "Compute Loan Size"},
        {"n", "Num Payments Menu"},       {"h", "Help"},                 {" ", "Num Payments Menu"},
        {"p", "Enter Payment Size"},      {"100\r", "100.00"},           {"q", "Compute Loan Size"},
        {"a", "About Tallymar"},
        {"g", "General Information"},     {" l", "Legal"},               {" s", "Shareware"},
        {" c", "Contacting"},             {" q", "Compute Loan Size"},
        {"f", "Profile Menu"},            {"h", "Help"},                 {" v", "Loan Profile Data"},
        {" q", "Compute Loan Size"},
        {"s", "Amortization Schedule Menu"},
        {"h", "Help"},
        {" f", "File Setup Menu"},        {"h", "Help"},                 {" q", "Schedule Menu"},
        {"l1000\rp100\ri12\rs", "Payout Summary"},
        {"s", "overwrite [y/n]?"},
        {"y", "Payout Summary"},
    };
    e2e_options tall = options();
    std::unique_ptr<e2e_session, void (*)(e2e_session*)> started(e2e_start(&tall), e2e_end);
    e2e_session* full = started.get();
    ASSERT_NE(full, nullptr);
    // Each in a folder of its own: the schedule file one writes is no question for the other.
    std::string own = folder + "/short";
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    e2e_options o = options();
    o.rows = 24;
    o.cwd = own.c_str();
    e2e_session* s = start(o);
    ASSERT_NE(s, nullptr);
    for (e2e_session* each : {full, s})
        ASSERT_TRUE(e2e_wait_text(each, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("after ") + step.keys);
        for (e2e_session* each : {full, s}) {
            e2e_type(each, step.keys);
            ASSERT_TRUE(e2e_wait_idle(each, E2E_TIMEOUT_MS));
        }
        ASSERT_NE(screen().find(step.shown), std::string::npos) << screen();
        int left = row_left_out(rows_of(full, 25), rows_of(s, 24));
        std::string both = "on 24 rows:\n" + screen() + "on 25 rows:\n" + screen_of(full);
        EXPECT_GT(left, 1) << both;
        EXPECT_LT(left, 24) << both;
    }
}

// A terminal smaller than 80x24 at start: the size notice, keys held, Ctrl-C
// ends; made large enough, the program runs from its main menu and the key
// typed at the notice acts there.
TEST_P(e2e_test, a_start_on_a_smaller_terminal_waits_for_a_resize)
{
    static const struct {
        int rows, cols;
        const char* notice;
    } sizes[] = {
        {20, 80, "Tallymar needs 80x24: the window is 80x20"},
        {25, 79, "Tallymar needs 80x24: the window is 79x25"},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.notice);
        for (bool grow : {true, false}) {
            e2e_options o = options();
            o.rows = size.rows;
            o.cols = size.cols;
            e2e_session* s = start(o);
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(e2e_wait_text(s, size.notice, 1, 1, E2E_TIMEOUT_MS)) << screen();
            ASSERT_TRUE(wait_idle());
            EXPECT_TRUE(e2e_alternate_screen(s));
            ASSERT_TRUE(type("l"));
            if (!grow) {
                e2e_press(s, E2E_CTRL_C);
                e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
                EXPECT_TRUE(st.exited);
                EXPECT_EQ(st.code, 1);
                EXPECT_FALSE(e2e_alternate_screen(s));
                EXPECT_TRUE(e2e_modes_as_started(s));
                EXPECT_EQ(row(1).substr(0, 15), "user@host:~$ ls") << screen();
                continue;
            }
            e2e_resize(s, 25, 80);
            ASSERT_TRUE(e2e_wait_text(s, "Loan Size Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
            ASSERT_TRUE(wait_idle());
            EXPECT_EQ(e2e_bells(s), 0);
            expect_program_fine();
        }
    }
}
