// The main menu as the user sees it, and its commands.
#include "e2e_test.h"

#include <cstring>

static std::string program_name(const ::testing::TestParamInfo<const char*>& info)
{
    const char* slash = std::strrchr(info.param, '/');
    return slash ? slash + 1 : info.param;
}

INSTANTIATE_TEST_SUITE_P(programs, e2e_test, ::testing::Values(TALLYMAR_PATH, TALLYMAR87_PATH),
                         program_name);

static std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST_P(e2e_test, main_menu_as_drawn)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    const char* rows[26] = {};
    rows[1] = "                         Tallymar v2.4c3 () Main Menu";
    rows[4] = "   L - Compute Loan Size";
    rows[5] = "   P - Compute Payment Size";
    rows[6] = "   I - Compute Interest Rate";
    rows[7] = "   N - Compute Number of Payments";
    rows[8] = "   S - Compute Amortization Schedule";
    rows[10] = "   F - Read/Write Loan Profile File";
    rows[12] = "   A - About Tallymar";
    rows[14] = "   D - DOS Shell";
    rows[15] = "   H - Help";
    rows[16] = "   Q - Quit Tallymar";
    rows[24] = "Command        : ";
    rows[25] = "Prompt/Response: ";
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(row(r), padded(rows[r] ? rows[r] : "")) << "row " << r << "\n" << screen();
        // Black on red for the title and the status rows, black on cyan between them.
        int bg = (r == 1 || r >= 24) ? 4 : 3;
        for (int c = 1; c <= 80; ++c) {
            e2e_cell cell = e2e_cell_at(s, r, c);
            ASSERT_EQ(cell.pc_fg, 0) << "row " << r << " column " << c;
            ASSERT_EQ(cell.pc_bg, bg) << "row " << r << " column " << c;
        }
    }
    int cursor_row = 0, cursor_col = 0;
    e2e_cursor(s, &cursor_row, &cursor_col);
    EXPECT_EQ(cursor_row, 24);
    EXPECT_EQ(cursor_col, 18);
    EXPECT_EQ(e2e_bells(s), 0);
}
