// Pop-up windows: drawn straight over the menu, which is redrawn when they close.
#include "toolkit/popup.h"

#include <cstring>

#include "console/console.h"

// Opens a window over the menu, frames it and brings the menu back. open_popup refuses a box
// larger than the screen before touching the display, and otherwise makes the box the console
// window, within which draw_popup_frame places its rows. Centring needs both left and top at -1:
// on 80 columns a box 62 wide covers columns 10 to 71.
bool open_popup(const popup_box& box, const color_settings& colors)
{
    if (box.width > SCREEN_COLS || box.height > SCREEN_ROWS)
        return false;
    int left = box.left;
    int top = box.top;
    if (left == -1 && top == -1) {
        top = (SCREEN_ROWS - box.height) / 2 + 1;
        left = (SCREEN_COLS - box.width) / 2 + 1;
    }
    con_set_bg(colors.popup_bg);
    con_set_fg(colors.popup_fg);
    con_low_intensity();
    con_set_window(left, top, left + box.width - 1, top + box.height - 1);
    con_clear_window();
    return true;
}

namespace {

void draw_centred_row(int row, int width, const char* text)
{
    con_goto(1, row);
    con_clear_eol();
    int column = (width - static_cast<int>(char_count(text, con_encoding()))) / 2;
    con_goto(column < 1 ? 1 : column, row);
    con_put_text(text);
}

} // namespace

void draw_popup_frame(int width, int footer_row, const color_settings& colors, const char* heading,
                      const char* footer)
{
    con_set_bg(colors.menu_outline_bg);
    con_set_fg(colors.menu_outline_fg);
    draw_centred_row(1, width, heading);
    draw_centred_row(footer_row, width, footer);
}

void close_popup(menu_id menu)
{
    // The full window comes first, because show_menu clears and draws in the current one.
    con_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
    show_menu(menu);
}
