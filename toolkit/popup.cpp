// Pop-up windows: drawn straight over the menu, which is redrawn when they close.
#include "toolkit/popup.h"

#include <cstring>

#include "console/console.h"
#include "toolkit/keyboard.h"

int open_popup(int16_t screen_columns, int16_t screen_rows, int16_t left, int16_t top,
               int16_t width, int16_t height, int16_t fg, int16_t bg)
{
    if (width > screen_columns || height > screen_rows)
        return 1;
    if (left == -1 && top == -1) {
        top = static_cast<int16_t>((screen_rows - height) / 2 + 1);
        left = static_cast<int16_t>((screen_columns - width) / 2 + 1);
    }
    con_set_bg(bg);
    con_set_fg(fg);
    con_low_intensity();
    con_set_window(left, top, left + width - 1, top + height - 1);
    con_clear_window();
    return 0;
}

static void draw_centred_row(int row, int width, const char* text)
{
    con_goto(1, row);
    con_clear_eol();
    int column = (width - static_cast<int>(std::strlen(text))) / 2;
    con_goto(column < 1 ? 1 : column, row);
    con_put_text(text);
}

void draw_popup_frame(int16_t width, int16_t footer_row, int16_t fg, int16_t bg,
                      const char* heading, const char* footer)
{
    con_set_bg(bg);
    con_set_fg(fg);
    draw_centred_row(1, width, heading);
    draw_centred_row(footer_row, width, footer);
}

void close_popup(int16_t screen_columns, int16_t screen_rows, menu_id menu)
{
    con_set_window(1, 1, screen_columns, screen_rows);
    show_menu(menu);
}
