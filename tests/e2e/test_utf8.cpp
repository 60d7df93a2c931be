// Names typed in UTF-8 in a real UTF-8 terminal: shown as typed, edited a
// character at a time, and written to files with the bytes typed.
#include "e2e_test.h"

#include <fstream>
#include <sstream>
#include <string>

class e2e_utf8 : public e2e_test {
protected:
    e2e_session* start_utf8_main_menu()
    {
        e2e_options o = options();
        o.utf8 = true;
        e2e_session* s = start(o);
        if (!s || !e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS) || !wait_idle())
            return nullptr;
        return s;
    }
    // Types keys and waits until the program asks for the next one.
    bool type(const std::string& keys)
    {
        e2e_send(session, keys.data(), keys.size());
        return wait_idle();
    }
    std::u32string shown(int r, int col, int count)
    {
        std::u32string out(static_cast<std::size_t>(count), U' ');
        e2e_code_points_at(session, r, col, count, out.data());
        return out;
    }
    int cursor_col()
    {
        int r = 0, c = 0;
        e2e_cursor(session, &r, &c);
        return c;
    }
    std::string file_bytes(const std::string& name)
    {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

E2E_PROGRAMS(e2e_utf8);

TEST_P(e2e_utf8, typed_names_show_as_typed_and_files_keep_their_bytes)
{
    ASSERT_NE(start_utf8_main_menu(), nullptr);
    ASSERT_TRUE(type("SF"));
    ASSERT_TRUE(e2e_wait_text(session, "Amortization File Setup Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();

    // Typing: one cell a character; Backspace takes the whole é.
    ASSERT_TRUE(type("NCafé"));
    EXPECT_EQ(shown(24, 18, 5), U"Café ") << screen();
    EXPECT_EQ(cursor_col(), 22);
    e2e_press(session, E2E_BACKSPACE);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(shown(24, 18, 5), U"Caf  ") << screen();
    EXPECT_EQ(cursor_col(), 21);
    ASSERT_TRUE(type("é\r"));
    // Right-aligned by its four characters, ending where an ASCII value ends.
    EXPECT_EQ(shown(4, 75, 6), U" Café ") << screen();

    ASSERT_TRUE(type("Fprêt.sch\r"));
    EXPECT_EQ(shown(6, 70, 11), U"  prêt.sch ") << screen();

    ASSERT_TRUE(type("QL1000\rP100\rI12\rS"));
    EXPECT_EQ(shown(25, 18, 42), U"Amortization schedule written to prêt.sch ") << screen();
    std::string bytes = file_bytes("pr\xc3\xaat.sch");
    ASSERT_FALSE(bytes.empty()) << "no file named with the bytes typed";
    EXPECT_EQ(bytes.substr(79, 45), std::string(38, ' ') + "Caf\xc3\xa9\r\n");

    // The profile keeps the loan name's bytes too.
    ASSERT_TRUE(type("QFW"));
    EXPECT_EQ(message(), "Profile written to loan.prf") << screen();
    EXPECT_EQ(file_bytes("loan.prf").substr(302, 6), std::string("Caf\xc3\xa9\0", 6));

    ASSERT_TRUE(type("Q"));
    e2e_type(session, "q");
    EXPECT_EQ(e2e_wait_exit(session, E2E_TIMEOUT_MS).code, 0);
}
