// The fixture's folder, start-up and screen helpers.
#include "e2e_test.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// What the user's terminal showed as the program started: the line typed to start it ended.
const char shell_screen[] = "user@host:~$ ls\r\nloan.prf  loan.sch\r\nuser@host:~$ tallymar\r\n";

} // namespace

// Gives each test a fresh temporary folder, runs one program at a time in it on a simulated
// terminal, and checks what the program leaves behind. A start goes from options(), which builds
// the environment, through start() to the harness, and the menu starters then wait for the prompt
// and for a key to be awaited. The options hold bare pointers into the fixture's string vectors,
// so those vectors must stay unchanged until the program has been started. Typing, reading the
// screen and the closing checks all work on the one session pointer, which TearDown ends.
std::vector<const char*> e2e_programs()
{
#ifdef TALLYMAR87_PATH
    return {TALLYMAR_PATH, TALLYMAR87_PATH};
#else
    return {TALLYMAR_PATH};
#endif
}

// A path such as "/tmp/build/tallymar87" gives "tallymar87"; without a slash rfind returns npos,
// npos + 1 wraps to 0, and the whole string is kept.
std::string e2e_program_name(const ::testing::TestParamInfo<const char*>& info)
{
    std::string path = info.param;
    return path.substr(path.rfind('/') + 1);
}

void e2e_test::SetUp()
{
    char pattern[] = "/tmp/tallymar-e2e-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder = made;
}

void e2e_test::TearDown()
{
    // The program ends before its folder is removed, so it cannot write there meanwhile; a null
    // session is accepted.
    e2e_end(session);
    session = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

e2e_options e2e_test::options(const std::vector<std::string>& extra_env)
{
    env_store = extra_env;
    // HOME goes in last, and the child applies entries in order, so this folder wins over a HOME
    // in extra_env.
    env_store.push_back("HOME=" + folder);
    env_list.clear();
    // Pointers are taken only once env_store is complete, since a later push_back could move its
    // strings.
    for (const std::string& e : env_store)
        env_list.push_back(e.c_str());
    env_list.push_back(nullptr);
    e2e_options o = e2e_default_options(GetParam());
    o.env = env_list.data();
    o.cwd = folder.c_str();
    o.shell_screen = shell_screen;
    return o;
}

e2e_session* e2e_test::start(const e2e_options& o)
{
    e2e_end(session);
    session = e2e_start(&o);
    EXPECT_NE(session, nullptr) << "could not start " << o.program;
    return session;
}

e2e_session* e2e_test::start_main_menu(const std::vector<std::string>& args)
{
    e2e_options o = options();
    arg_store = args;
    arg_list.clear();
    for (const std::string& a : arg_store)
        arg_list.push_back(a.c_str());
    arg_list.push_back(nullptr);
    o.args = arg_list.data();
    return start_main_menu_with(o);
}

e2e_session* e2e_test::start_main_menu_with(const e2e_options& o)
{
    e2e_session* s = start(o);
    if (!s)
        return nullptr;
    EXPECT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
    return wait_idle() ? s : nullptr;
}

e2e_session* e2e_test::start_through_shell(const std::string& setup, const std::vector<std::string>& args,
                                           const std::vector<std::string>& extra_env)
{
    e2e_options o = options(extra_env);
    // With -c, the shell takes the next word as $0 and the rest as "$@", so the exec line starts
    // the program with args unsplit. The exec keeps the shell's pid, so the harness watches the
    // program itself.
    wrapper_args = {"-c", setup + "; exec \"$0\" \"$@\"", GetParam()};
    wrapper_args.insert(wrapper_args.end(), args.begin(), args.end());
    wrapper_argv.clear();
    for (const std::string& a : wrapper_args)
        wrapper_argv.push_back(a.c_str());
    wrapper_argv.push_back(nullptr);
    o.program = "/bin/sh";
    o.args = wrapper_argv.data();
    e2e_session* s = start(o);
    if (!s || !e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS) || !wait_idle())
        return nullptr;
    return s;
}

bool e2e_test::type(const std::string& keys)
{
    e2e_type(session, keys.c_str());
    return wait_idle();
}

void e2e_test::expect_program_fine(normal_screen expected)
{
    // At most three Escapes, each followed by a wait, stopping as soon as row 1 names the main
    // menu.
    for (int i = 0; i < 3 && row(1).find("Main Menu") == std::string::npos; ++i)
        ASSERT_TRUE(type("\033"));
    ASSERT_NE(row(1).find("Main Menu"), std::string::npos) << screen();
    ASSERT_TRUE(type("~m"));
    EXPECT_EQ(message(), "Mode is now Debug");
    // Sent without type(), which would wait for another key and report a failure when the program
    // ends instead.
    e2e_type(session, "q");
    e2e_status st = e2e_wait_exit(session, E2E_TIMEOUT_MS);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.code, 0);
    expect_terminal_restored(expected);
}

bool e2e_test::wait_idle()
{
    if (e2e_wait_idle(session, E2E_TIMEOUT_MS))
        return true;
    ADD_FAILURE() << "the program did not wait for a key\n" << screen();
    return false;
}

void e2e_test::expect_terminal_restored(normal_screen expected)
{
    EXPECT_FALSE(e2e_alternate_screen(session));
    EXPECT_TRUE(e2e_modes_as_started(session)) << "the terminal was left in the program's modes";
    if (expected != normal_screen::as_started) {
        // A colour of -1 is the terminal's default, so this counts cells with an indexed
        // foreground or background.
        int coloured = 0;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                coloured += e2e_cell_at(session, r, c).fg != -1 || e2e_cell_at(session, r, c).bg != -1;
        EXPECT_EQ(coloured, 0) << "cells in the program's colours on the normal screen:\n" << screen();
        if (expected == normal_screen::after_outside_program) {
            EXPECT_EQ(row(1).substr(0, 15), "user@host:~$ ls") << screen();
            EXPECT_EQ(row(2).substr(0, 18), "loan.prf  loan.sch") << screen();
            EXPECT_EQ(row(3).substr(0, 21), "user@host:~$ tallymar") << screen();
        }
        return;
    }
    std::string shown = "user@host:~$ ls\nloan.prf  loan.sch\nuser@host:~$ tallymar\n";
    // Three lines of text and 22 empty ones make up the 25 rows.
    for (int r = 4; r <= 25; ++r)
        shown += "\n";
    std::string now = screen();
    std::string trimmed; // the screen's rows without their trailing blanks
    for (size_t at = 0; at < now.size();) {
        size_t end = now.find('\n', at);
        std::string line = now.substr(at, end - at);
        // For an all-blank row find_last_not_of gives npos, so erase starts at 0 and leaves an
        // empty line.
        trimmed += line.erase(line.find_last_not_of(' ') + 1) + "\n";
        at = end + 1;
    }
    EXPECT_EQ(trimmed, shown);
    int cursor_row = 0, cursor_col = 0;
    e2e_cursor(session, &cursor_row, &cursor_col);
    EXPECT_EQ(cursor_row, 4); // where the shell's next line begins
    EXPECT_EQ(cursor_col, 1);
}

std::string e2e_test::screen()
{
    if (!session)
        return "(no program)";
    // A screen of 25 rows by 80 columns takes 25 * 81 = 2025 bytes with its newlines; text beyond
    // this buffer is cut off.
    std::string out(80 * 60, '\0');
    e2e_screen_text(session, out.data(), out.size());
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string e2e_test::text_at(int r, int col, int count)
{
    // One byte more than asked for, as e2e_text_at ends the text with a NUL that the resize then
    // drops.
    std::string out(static_cast<size_t>(count) + 1, '\0');
    e2e_text_at(session, r, col, count, out.data());
    out.resize(static_cast<size_t>(count));
    return out;
}

std::string e2e_test::row(int r) { return text_at(r, 1, 80); }

std::string e2e_test::message()
{
    // Columns 18 to 80 of the bottom row: 18 + 63 - 1 = 80.
    std::string m = text_at(25, 18, 63);
    m.erase(m.find_last_not_of(' ') + 1);
    return m;
}

void e2e_test::write_file(const std::string& name, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when this returns.
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}
