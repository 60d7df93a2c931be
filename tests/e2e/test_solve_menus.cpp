// The solve menus reached from the main menu, typed and read in a real terminal.
#include "e2e_test.h"

TEST_P(e2e_test, loan_size_solved_from_the_main_menu)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    e2e_type(s, "L");
    ASSERT_TRUE(e2e_wait_text(s, "Loan Size Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    e2e_type(s, "P");
    ASSERT_TRUE(e2e_wait_text(s, "Enter Payment Size", 25, 18, E2E_TIMEOUT_MS)) << screen();
    // The prompt has to be up first; the carriage return ends the typed reply.
    e2e_type(s, "100\r");
    ASSERT_TRUE(wait_idle());
    // Item key, reply and Enter go in one write, and a lowercase key selects the item too.
    e2e_type(s, "i12\r");
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "N12\r");
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(text_at(4, 4, 29), "P - Payment Size (in dollars)");
    EXPECT_EQ(text_at(4, 60, 20), "              100.00") << screen();
    e2e_type(s, "S");
    ASSERT_TRUE(wait_idle());
    // 12 percent a year is 1 percent a month, so 12 payments of 100 are worth 100 * (1 - 1.01^-12)
    // / 0.01 = 1125.51.
    EXPECT_EQ(message(), "Loan Size = 1125.51") << screen();
    e2e_press(s, E2E_ESC);
    ASSERT_TRUE(e2e_wait_text(s, "Tallymar v2.4c3 () Main Menu", 1, 26, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    // The whole main menu stands again: nothing of the loan size menu is left in its rows.
    std::string first_item = "   L - Compute Loan Size";
    // Comparing all 80 columns catches leftovers to the right of the shorter text.
    EXPECT_EQ(row(4), first_item + std::string(80 - first_item.size(), ' ')) << screen();
    EXPECT_EQ(text_at(7, 1, 33), "   N - Compute Number of Payments");
    EXPECT_EQ(message(), "") << screen();
    EXPECT_EQ(e2e_bells(s), 0);
    e2e_type(s, "q");
    EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
}

TEST_P(e2e_test, interest_rate_with_its_trials_in_debug_mode)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    // Debug mode must be on before solving: it adds the iteration count to the result.
    e2e_type(s, "~mI");
    ASSERT_TRUE(e2e_wait_text(s, "Interest Rate Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    e2e_type(s, "L100000\rP840.85\rN360\r");
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "S");
    ASSERT_TRUE(wait_idle());
    // At 9.5 percent the payment is about 840.854, so 840.85 puts the rate just under 9.5. Changed
    // rounding or search steps would alter this text.
    EXPECT_EQ(message(), "Interest Rate = 9.49 (22 Iterations)") << screen();
    e2e_type(s, "Q");
    ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    e2e_type(s, "q");
    EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
}
