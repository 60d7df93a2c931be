// One command table per menu: the rows it draws and what each key does, and
// the one loop that runs every menu from its table.
#ifndef TALLYMAR_TOOLKIT_MENU_RUNNER_H
#define TALLYMAR_TOOLKIT_MENU_RUNNER_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "toolkit/menu.h"
#include "toolkit/text_page.h"

struct menu_screen;
struct menu_command;
// What a key does: the action is given the menu it was pressed in and its own
// row of the table, so one action serves every row that differs only in its data.
using command_action = void (*)(const menu_screen& screen, const menu_command& row);

struct menu_command {
    key_code key;       // 0 for an empty row
    const char* label;  // nullptr for a command no row shows, reached with '~'
    menu_value value;   // what the row shows, and the field its action edits
    const char* prompt; // the question the action asks, if it asks one
    command_action action;
    bool leaves;    // the command ends the menu's loop
    bool redraw;    // the menu is drawn again after the action
    bool parameter; // one of the loan parameter commands the loan menus share
};

constexpr menu_command spacer() { return {0, "", {}, nullptr, nullptr, false, false, false}; }
constexpr menu_command command(key_code key, const char* label, command_action action,
                               bool redraw = false)
{
    return {key, label, {}, nullptr, action, false, redraw, false};
}
constexpr menu_command hidden_command(key_code key, command_action action)
{
    return {key, nullptr, {}, nullptr, action, false, false, false};
}
constexpr menu_command value_command(key_code key, const char* label, menu_value value,
                                     const char* prompt, command_action action)
{
    return {key, label, value, prompt, action, false, false, false};
}
constexpr menu_command leave_command(key_code key, const char* label)
{
    return {key, label, {}, nullptr, nullptr, true, false, false};
}

// One table made of blocks of rows that several tables share, in their order.
template <std::size_t... N>
constexpr std::array<menu_command, (N + ...)> join_rows(const menu_command (&... blocks)[N])
{
    std::array<menu_command, (N + ...)> rows{};
    std::size_t at = 0;
    ((std::copy(blocks, blocks + N, rows.begin() + at), at += N), ...);
    return rows;
}

struct menu_screen {
    const char* name; // as the title shows it
    std::span<const menu_command> commands;
    menu_id* id;      // the slot the menu was given when the menus were built
    text_page help;
    // Commands matched whatever the case of the key, after the menu's own.
    std::span<const menu_command> shared;
    bool upper_passed;        // a key passed with '~' counts in upper case
    const char* unknown_text; // the message for a key no command holds
    // Runs after a parameter command that did not end the loop.
    void (*after_parameter)(const menu_screen& screen);
};

// Draws the menu, then runs its commands until one ends the loop.
void run_menu(const menu_screen& screen);
// The same loop over a menu already drawn.
void menu_loop(const menu_screen& screen);
// The command a key chooses in the menu; nullptr when none holds it.
const menu_command* find_command(const menu_screen& screen, key_code key);

#endif
