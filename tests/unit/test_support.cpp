/*
 * Puts the program into a known state on the in-memory console, feeds it keys and reads back what
 * it drew. A test calls start_program_state, pushes its keys, runs a menu and then reads the
 * screen. Columns and rows count from 1, and reading stops at column 80.
 */
#include "test_support.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "console/console.h"
#include "console/memory_console.h"
#include "core/loan/loan_record.h"
#include "screens/session.h"
#include "screens/color_file.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

// Overwrites the loan, debug_mode and help_handler, so a test sets its own after this call.
void start_program_state()
{
    memory_reset();
    debug_mode = false;
    rude_help_mode = false;
    help_handler = show_text_page;
    reset_loan_profile(loan);
    default_colors();
    init_screen();
    build_menus();
}

std::string row_text(int row) { return cells_text(1, row, 80); }

std::string cells_text(int col, int row, int count)
{
    std::string s;
    for (int c = col; c < col + count && c <= 80; ++c)
        s += memory_char_at(c, row);
    return s;
}

std::string cells_utf8(int col, int row, int count)
{
    std::string s;
    for (int c = col; c < col + count && c <= 80; ++c)
        s += memory_cell_text(c, row);
    return s;
}

std::string message_text()
{
    // 63 characters from column 18 reach exactly to column 80.
    std::string s = cells_text(18, 25, 63);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string item_value_text(menu_id menu, key_code key)
{
    for (const menu_item& item : menu_store[menu].items)
        if (item.key == key) {
            std::string row = row_text(item.row);
            // The label starts at offset 7, after the key and dash; searching past it keeps its
            // words out of the value. A blank value gives "".
            std::size_t label_end = 7 + std::strlen(item.label);
            std::size_t from = row.find_first_not_of(' ', label_end);
            std::size_t to = row.find_last_not_of(' ');
            return from == std::string::npos ? "" : row.substr(from, to - from + 1);
        }
    return "(no item)";
}

void push_keys(const std::string& text) { memory_push_keys(text.data(), text.size()); }
