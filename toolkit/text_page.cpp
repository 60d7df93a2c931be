// A help or information page in a centred pop-up, closed by any key.
#include "toolkit/popup.h"

#include "console/console.h"
#include "toolkit/keyboard.h"

void show_text_page(text_page page, uint8_t screen_columns, uint8_t screen_rows, int16_t popup_fg,
                    int16_t popup_bg, int16_t outline_fg, int16_t outline_bg, menu_id menu)
{
    int n = TEXT_PAGE_ENTRIES;
    for (int i = 0; i < TEXT_PAGE_ENTRIES; ++i) {
        if (page[i][0] == '\0') {
            n = i + 1;
            break;
        }
    }
    open_popup(screen_columns, screen_rows, -1, -1, TEXT_PAGE_WIDTH, static_cast<int16_t>(n + 1),
               popup_fg, popup_bg);
    con_goto(1, 3);
    for (int i = 1; i <= n - 2; ++i)
        con_printf("  %s\n\r", page[i]);
    draw_popup_frame(TEXT_PAGE_WIDTH, static_cast<int16_t>(n + 1), outline_fg, outline_bg, page[0],
                     "<< Press any key to continue >>");
    read_key();
    close_popup(screen_columns, screen_rows, menu);
}
