// The bottom right cell on a terminal of just 80x25 that wraps at its right
// margin: written like every other cell, without the screen scrolling.
#include "e2e_test.h"

TEST_P(e2e_test, bottom_right_cell_of_an_exact_80x25_screen_shows_without_a_scroll)
{
    // "Cannot open " and this name fill the message line to its last column.
    const std::string name = "missing/" + std::string(42, 'n') + "Z";
    const std::string message_text = "Cannot open " + name;
    ASSERT_EQ(17 + message_text.size(), 80u);
    ASSERT_NE(start_main_menu(), nullptr);
    ASSERT_TRUE(type("SL1000\rP100\rI12\rFF" + name + "\rQS"));
    // Once as the message is drawn, once more when the whole screen is sent
    // again after the window was too small for it.
    for (const char* when : {"as drawn", "after a repaint"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(message(), message_text) << screen();
        e2e_cell corner = e2e_cell_at(session, 25, 80);
        e2e_cell before = e2e_cell_at(session, 25, 79);
        EXPECT_EQ(corner.ch, 'Z');
        EXPECT_EQ(corner.pc_fg, before.pc_fg);
        EXPECT_EQ(corner.pc_bg, before.pc_bg);
        // Nothing moved up: the title stands on row 1 and the command line on row 24.
        EXPECT_NE(row(1).find("Amortization Schedule Menu"), std::string::npos) << screen();
        EXPECT_EQ(text_at(24, 1, 17), "Command        : ");
        EXPECT_EQ(text_at(25, 1, 17), "Prompt/Response: ");
        e2e_resize(session, 23, 80);
        ASSERT_TRUE(e2e_wait_text(session, "Tallymar needs 80x24", 1, 1, E2E_TIMEOUT_MS)) << screen();
        e2e_resize(session, 25, 80);
        ASSERT_TRUE(e2e_wait_text(session, message_text.c_str(), 25, 18, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
    }
    expect_program_fine();
}
