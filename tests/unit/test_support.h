// Shared set-up for tests on the in-memory console.
#ifndef TALLYMAR_TESTS_TEST_SUPPORT_H
#define TALLYMAR_TESTS_TEST_SUPPORT_H

#include <string>

#include "toolkit/menu.h"

// The program as start-up leaves it: default loan and colours, toolkit
// initialised, the nine menus built, both switches off, no keys queued.
void start_program_state();
// One row of the screen, 80 characters (from 1).
std::string row_text(int row);
// Characters from col to col + count - 1 of a row.
std::string cells_text(int col, int row, int count);
// The message shown after the message line's label, without trailing blanks.
std::string message_text();
// The text drawn after an item's label, up to the row's last character;
// "(no item)" when the menu has no item with that main key.
std::string item_value_text(menu_id menu, key_code key);
// Queues keys: every byte of text.
void push_keys(const std::string& text);
// A fresh empty folder for files a test writes, made the current directory
// until the test ends; returns its path.
std::string enter_temp_folder();
void leave_temp_folder();
std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& bytes);

// Keeps an environment variable as it was and puts it back when the holder goes.
struct saved_variable {
    explicit saved_variable(const char* variable);
    ~saved_variable();
    saved_variable(const saved_variable&) = delete;
    saved_variable& operator=(const saved_variable&) = delete;
    std::string name;
    std::string value;
    bool was_set;
};

#endif
