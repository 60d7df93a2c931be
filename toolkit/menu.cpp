// The menu store: sixteen fixed slots of twenty items, and how a menu is drawn.
#include "toolkit/menu.h"

#include <cstring>

#include "console/console.h"
#include "toolkit/status_line.h"
#include "core/text/fixed_text.h"
#include "core/text/number_format.h"

// Keeps the menus in a fixed table and draws them on the whole screen. create_menu takes a slot,
// add_menu_item and add_item_key fill it, and show_menu draws it and notes each item's row, which
// put_menu_item_data needs to redraw one value in place. Items point at the program's own fields,
// so those must outlive the menu, and each drawing shows what they hold at that moment.
// current_menu is the menu drawn last and decides whether a new title goes to the screen at once.
menu_def menu_store[MAX_MENUS];
menu_id current_menu = NO_MENU;

namespace {

// NO_MENU is 255 and fails this test too, so filling or showing a menu that got no slot does
// nothing.
bool valid_menu(menu_id menu) { return menu >= 0 && menu < MAX_MENUS; }

// A status row or the title row, drawn whole: left as it is when it shows the same.
[[gnu::hot]] void put_outline_row(const menu_def& m, int row, int column, const char* text)
{
    con_set_fg(m.outline_fg);
    con_set_bg(m.outline_bg);
    con_put_row(column, row, text);
}

// Counts characters, not bytes: 50 of them start in column 15. A title of 80 or more would start
// in column 0, so the column is held at 1.
[[gnu::hot]] void draw_title(const menu_def& m)
{
    int column = (SCREEN_COLS - static_cast<int>(char_count(m.title, con_encoding()))) / 2;
    put_outline_row(m, 1, column < 1 ? 1 : column, m.title);
}

// The left edge of the value's room. Numbers are 20 wide and fill columns 60 to 79; a text's room
// begins 13 past the label's length and ends in the same column.
[[gnu::hot]] int value_column(const menu_item& item, value_kind kind)
{
    return kind == value_kind::text ? static_cast<int>(std::strlen(item.label)) + 13 : 60;
}

} // namespace

[[gnu::hot]] key_code upper_key(key_code key) { return upper_char(key); }

menu_id create_menu(int16_t first_row, const char* title, bool keep_case, int16_t border,
                    int16_t outline_fg, int16_t outline_bg, int16_t item_fg, int16_t item_bg)
{
    for (menu_id id = 0; id < MAX_MENUS; ++id) {
        menu_def& m = menu_store[id];
        if (m.in_use)
            continue;
        m.in_use = true;
        m.item_count = 0;
        m.first_row = first_row;
        m.keep_case = keep_case;
        m.border = border;
        m.outline_fg = outline_fg;
        m.outline_bg = outline_bg;
        m.item_fg = item_fg;
        m.item_bg = item_bg;
        copy_text(m.title, title);
        return id;
    }
    return NO_MENU;
}

void add_menu_item(menu_id menu, key_code key, const char* label, const menu_value& value)
{
    if (!valid_menu(menu))
        return;
    menu_def& m = menu_store[menu];
    if (m.item_count >= MAX_MENU_ITEMS) {
        // The item is dropped; show_menu reports it on the message row.
        m.overflow = true;
        return;
    }
    // get_menu_selection folds the typed key under the same condition, so the two always compare
    // alike.
    if (!m.keep_case)
        key = upper_key(key);
    m.item_keys[m.item_count][0] = key;
    menu_item& item = m.items[m.item_count++];
    item.key = key;
    item.key_count = 1;
    copy_text(item.label, label);
    item.value = value;
}

// Returns 0 when the key was added, -1 when the menu or its main key is unknown and -2 when the
// item already has four keys. Neither key is folded here, so in a menu that ignores case letters
// must be given as capitals, or no typed key will match them.
int add_item_key(menu_id menu, key_code key, key_code extra_key)
{
    if (!valid_menu(menu))
        return -1;
    menu_def& m = menu_store[menu];
    for (menu_item& item : m.items) {
        if (item.key != key)
            continue;
        if (item.key_count >= MAX_ITEM_KEYS)
            return -2;
        m.item_keys[&item - m.items][item.key_count++] = extra_key;
        return 0;
    }
    return -1;
}

void set_menu_title(menu_id menu, const char* title)
{
    if (!valid_menu(menu))
        return;
    copy_text(menu_store[menu].title, title);
    if (menu == current_menu)
        draw_title(menu_store[menu]);
}

[[gnu::hot]] void show_menu(menu_id menu)
{
    if (!valid_menu(menu))
        return;
    menu_def& m = menu_store[menu];
    con_set_fg(m.item_fg);
    con_set_bg(m.item_bg);
    // The rows between the title and the status rows cleared; those three are drawn
    // whole, left as they are when the same.
    con_set_window(1, 2, SCREEN_COLS, COMMAND_ROW - 1);
    con_clear_window();
    // The whole screen again, since the title and status rows lie outside the window just cleared.
    con_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
    // Items are spread evenly over the rows down to LAST_MENU_ROW. An empty menu would divide by
    // zero, and more items than rows gives 0, which becomes 1 so that they do not share a row.
    int spacing = m.item_count > 0 ? (LAST_MENU_ROW - m.first_row) / m.item_count : 1;
    if (spacing == 0)
        spacing = 1;
    int row = m.first_row;
    for (int i = 0; i < m.item_count; ++i) {
        menu_item& item = m.items[i];
        item.row = static_cast<int16_t>(row);
        if (item.key != 0) {
            con_goto(4, row);
            con_put_char(static_cast<char>(item.key));
            con_put_text(" - ");
            con_goto(8, row);
            con_put_text(item.label);
            draw_item_value(value_column(item, item.value.kind), row, item.value);
        }
        // A separator draws nothing but still takes its row.
        row += spacing;
    }
    draw_title(m);
    put_outline_row(m, COMMAND_ROW, 1, command_label);
    put_outline_row(m, MESSAGE_ROW, 1, message_label);
    if (m.overflow) {
        con_goto(message_label_length + 1, MESSAGE_ROW);
        con_put_text("Too many selections defined for available space");
    }
    con_set_border(m.border);
    current_menu = menu;
}

[[gnu::hot]] void draw_item_value(int column, int row, const menu_value& value)
{
    con_goto(column, row);
    // Clears what an older, longer value left; a value of kind none stops after this. The colours
    // are the caller's, so they must be set before the call.
    con_clear_eol();
    // printf's "%20d" and "%20.2f" of the value (a double's widest text within the
    // room), cut to 255 bytes as a line of con_printf is.
    char number[330 + 20];
    // end points just past the digits, and the terminator is written here.
    auto put_number = [&number](char* end) {
        *(end - number > 255 ? number + 255 : end) = '\0';
        con_put_text(number);
    };
    switch (value.kind) {
    case value_kind::none:
        return;
    case value_kind::text: {
        const char* text = value.text;
        text_encoding encoding = con_encoding();
        int n = static_cast<int>(char_count(text, encoding));
        // The room ends in column 79. From column 25 it is 55 cells: a text of 4 characters starts
        // in column 76, and one of 60 shows '<' and its last 54. The test for room above 0 keeps
        // room - 1 from wrapping when it is cast to an unsigned size.
        int room = SCREEN_COLS - column;
        if (n <= room) {
            con_goto(SCREEN_COLS - n, row);
            con_put_text(text);
        } else if (room > 0) {
            con_put_char('<');
            con_put_text(text + tail_offset(text, static_cast<std::size_t>(room - 1), encoding));
        }
        return;
    }
    case value_kind::int16:
        put_number(put_int(number, *value.int16, 20));
        return;
    case value_kind::float32:
        put_number(put_fixed(number, static_cast<double>(*value.float32), 20));
        return;
    case value_kind::real:
        put_number(put_fixed(number, *value.real, 20));
        return;
    default: // a kind no value is made with
        con_put_text("Data Error!");
        return;
    }
}

// Draws at the row from the last show_menu without checking that this menu is on the screen, so
// the caller must have it showing. The key is compared as stored, in capitals when the menu
// ignores case.
void put_menu_item_data(menu_id menu, key_code key, const menu_value& value)
{
    if (!valid_menu(menu))
        return;
    menu_def& m = menu_store[menu];
    con_set_fg(m.item_fg);
    con_set_bg(m.item_bg);
    bool found = false;
    for (menu_item& item : m.items) {
        if (item.key != key)
            continue;
        item.value = value;
        draw_item_value(value_column(item, value.kind), item.row, value);
        found = true;
        break;
    }
    // Leaves the outline colours set, as show_menu does.
    con_set_fg(m.outline_fg);
    con_set_bg(m.outline_bg);
    if (!found)
        show_message("put_menu_item_data: non-existant select key");
}
