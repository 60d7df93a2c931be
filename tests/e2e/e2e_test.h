// A GoogleTest fixture over the harness: every test runs against each program built,
// in a fresh folder that is also its HOME, so no colour file of the user's leaks in.
//
//     TEST_P(e2e_test, quits_on_q) {
//         e2e_session* s = start_main_menu();
//         e2e_type(s, "q");
//         EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
//     }
//
// Add a test file tests/e2e/test_<name>.cpp; the fixture is instantiated once
// (in test_main_menu.cpp) for all of them, and a fixture derived from it with
// E2E_PROGRAMS(fixture) in its own file.
#ifndef TALLYMAR_TESTS_E2E_E2E_TEST_H
#define TALLYMAR_TESTS_E2E_E2E_TEST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

// The programs under test: tallymar, and tallymar87 where the x87 build is made.
std::vector<const char*> e2e_programs();
// A test's last name part: the program's file name.
std::string e2e_program_name(const ::testing::TestParamInfo<const char*>& info);

// Runs every TEST_P of fixture against each program.
#define E2E_PROGRAMS(fixture)                                                                  \
    INSTANTIATE_TEST_SUITE_P(programs, fixture, ::testing::ValuesIn(e2e_programs()),           \
                             e2e_program_name)

class e2e_test : public ::testing::TestWithParam<const char*> {
protected:
    std::string folder; // the working directory and HOME of the program
    e2e_session* session = nullptr;

    void SetUp() override;
    void TearDown() override;

    // The defaults for the program under test, in folder; extra_env adds "NAME=value" entries.
    e2e_options options(const std::vector<std::string>& extra_env = {});
    // Starts the program (ending one this test started before).
    e2e_session* start(const e2e_options& o);
    // Starts the program and waits until its main menu stands and it waits for a key; nullptr when it did not.
    e2e_session* start_main_menu(const std::vector<std::string>& args = {});
    // The same with options of the test's own (a TERM, a size).
    e2e_session* start_main_menu_with(const e2e_options& o);

    // Starts the program through /bin/sh running setup first (a limit, a umask,
    // dropped privileges), with args after it, and waits for the main menu.
    e2e_session* start_through_shell(const std::string& setup, const std::vector<std::string>& args = {},
                                     const std::vector<std::string>& extra_env = {});

    // Waits until the program waits for a key; false (and a failure showing the screen) otherwise.
    bool wait_idle();
    // Types keys and waits until the program waits for the next one.
    bool type(const std::string& keys);
    // From any menu back to the main menu, where the program still answers; then Quit: status 0, terminal restored.
    // The terminal as the program found it: its modes, the normal screen, and on
    // it the shell's lines from before the start. An outside program runs on that
    // screen under those lines; either way no cell of it shows the program's
    // colours (with either, the shell's lines may have scrolled away).
    enum class normal_screen { as_started, after_outside_program, either };
    void expect_program_fine(normal_screen expected = normal_screen::as_started);
    // After the program ended: the shell's screen that options() puts on the
    // terminal is back (the alternate screen was left) and so are the terminal's modes.
    void expect_terminal_restored(normal_screen expected = normal_screen::as_started);
    // The screen as text, for failure messages.
    std::string screen();
    // A whole row, or count characters from col.
    std::string row(int r);
    std::string text_at(int r, int col, int count);
    // The message after the message line's label, without trailing blanks.
    std::string message();
    void write_file(const std::string& name, const std::string& bytes);

private:
    std::vector<std::string> env_store;
    std::vector<const char*> env_list;
    std::vector<std::string> arg_store;
    std::vector<const char*> arg_list;
    std::vector<std::string> wrapper_args;
    std::vector<const char*> wrapper_argv;
};

#endif
