// Shared set-up for tests on the in-memory console.
#ifndef TALLYMAR_TESTS_TEST_SUPPORT_H
#define TALLYMAR_TESTS_TEST_SUPPORT_H

#include <string>

#include "test_files.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

// The program as start-up leaves it: default loan and colours, toolkit
// initialised, the nine menus built, both switches off, no keys queued.
void start_program_state();
// One row of the screen, 80 characters (from 1).
std::string row_text(int row);
// Characters from col to col + count - 1 of a row.
std::string cells_text(int col, int row, int count);
// The same cells as a UTF-8 terminal shows them, each cell's character in its bytes.
std::string cells_utf8(int col, int row, int count);
// The message shown after the message line's label, without trailing blanks.
std::string message_text();
// The text drawn after an item's label, up to the row's last character;
// "(no item)" when the menu has no item with that main key.
std::string item_value_text(menu_id menu, key_code key);
// Queues keys: every byte of text.
void push_keys(const std::string& text);

#endif
