// The amortization schedule generated through the menus in a real terminal:
// the message, the payout summary pop-up as drawn, and the file's bytes.
#include "e2e_test.h"

#include <fstream>
#include <sstream>

namespace {

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The saved schedule of the worked loan, beside this test's folder.
std::string saved_schedule()
{
    std::string here = __FILE__;
    return file_bytes(here.substr(0, here.rfind('/')) + "/../data/schedule/worked_monthly.sch");
}

} // namespace

TEST_P(e2e_test, worked_schedule_written_through_the_menus)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    e2e_type(s, "S");
    ASSERT_TRUE(e2e_wait_text(s, "Amortization Schedule Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    e2e_type(s, "L1000\rP100\rI12\r");
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "S");
    ASSERT_TRUE(e2e_wait_text(s, "Amortization schedule written to loan.sch", 25, 18,
                              E2E_TIMEOUT_MS))
        << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(text_at(19, 30, 49), " # Payments:       11.00  Principal:     1000.00 ") << screen();
    EXPECT_EQ(text_at(20, 30, 49), " Total Cost:     1060.99  Interest:        60.99 ");
    EXPECT_EQ(text_at(17, 30, 49), std::string(16, ' ') + "Payout Summary" + std::string(19, ' '));
    // The frame rows in the menu outline colours (black on red), the body in the
    // pop-up colours with the intensity cleared (grey on blue).
    for (int col = 30; col <= 78; ++col) {
        for (int r : {17, 22}) {
            e2e_cell c = e2e_cell_at(s, r, col);
            EXPECT_EQ(c.pc_fg, 0) << r << "," << col;
            EXPECT_EQ(c.pc_bg, 4) << r << "," << col;
        }
        for (int r = 18; r <= 21; ++r) {
            e2e_cell c = e2e_cell_at(s, r, col);
            EXPECT_EQ(c.pc_fg, 7) << r << "," << col;
            EXPECT_EQ(c.pc_bg, 1) << r << "," << col;
        }
    }
    EXPECT_EQ(file_bytes(folder + "/loan.sch"), saved_schedule());
    e2e_type(s, "Q");
    ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    e2e_type(s, "q");
    EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
}

TEST_P(e2e_test, schedule_over_a_declined_file_leaves_it)
{
    write_file("loan.sch", "earlier schedule\r\n");
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    e2e_type(s, "SL1000\rP100\rI12\r");
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "S");
    ASSERT_TRUE(e2e_wait_text(s, "loan.sch already exists - overwrite [y/n]?", 25, 18,
                              E2E_TIMEOUT_MS))
        << screen();
    e2e_type(s, "n");
    ASSERT_TRUE(e2e_wait_text(s, "Cannot open loan.sch", 25, 18, E2E_TIMEOUT_MS)) << screen();
    EXPECT_EQ(file_bytes(folder + "/loan.sch"), "earlier schedule\r\n");
    e2e_type(s, "Qq");
    EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
}
