// Keys as terminals of other kinds send them: F1 in each form its family uses,
// and text pasted with the bracketed-paste markers another program left on.
#include "e2e_test.h"

#include <string>

// F1 shows the menu's help under every terminal type, in every form.
TEST_P(e2e_test, f1_in_each_form_shows_the_help)
{
    static const char* const forms[] = {"\033OP", "\033[11~", "\033[[A"};
    for (const char* term : {"xterm", "xterm-256color", "screen", "linux"}) {
        e2e_options o = options();
        o.term = term;
        e2e_session* s = start_main_menu_with(o);
        ASSERT_NE(s, nullptr);
        for (const char* form : forms) {
            SCOPED_TRACE(std::string(term) + ", F1 as " + (form + 1));
            ASSERT_TRUE(type(form));
            EXPECT_NE(screen().find("Main Menu Help"), std::string::npos) << screen();
            ASSERT_TRUE(type(" "));
            EXPECT_EQ(screen().find("Main Menu Help"), std::string::npos) << screen();
        }
        EXPECT_EQ(e2e_bells(s), 0);
        e2e_press(s, E2E_ESC);
        EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
    }
}

// Pasted keys act as typed ones, at a menu and in a reply, a paste's text sent
// in pieces too; the markers are no key: no bell, no refusal.
TEST_P(e2e_test, bracketed_paste_markers_are_no_keys)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(type("\033[200~l\033[201~"));
    EXPECT_NE(row(1).find("Loan Size Menu"), std::string::npos) << screen();
    EXPECT_EQ(message(), "");
    ASSERT_TRUE(type("\033[200~q\033[201~"));
    ASSERT_NE(row(1).find("Main Menu"), std::string::npos) << screen();
    ASSERT_TRUE(type("lP"));
    ASSERT_TRUE(type("\033[200~12"));
    ASSERT_TRUE(type("5\033[201~"));
    ASSERT_TRUE(type("\033[200~6\033[201~\r"));
    EXPECT_NE(screen().find("1256.00"), std::string::npos) << screen();
    EXPECT_EQ(e2e_bells(s), 0);
    EXPECT_EQ(message(), "");
    expect_program_fine();
}
