// A help or information page in a centred pop-up, closed by any key.
#include "toolkit/text_page.h"

#include "console/console.h"
#include "toolkit/keyboard.h"
#include "toolkit/popup.h"

void show_text_page(text_page page, const color_settings& colors, menu_id menu)
{
    int n = TEXT_PAGE_ENTRIES;
    for (int i = 0; i < TEXT_PAGE_ENTRIES; ++i) {
        if (page[i][0] == '\0') {
            n = i + 1;
            break;
        }
    }
    open_popup_window window({-1, -1, TEXT_PAGE_WIDTH, n + 1}, colors, menu);
    con_goto(1, 3);
    for (int i = 1; i <= n - 2; ++i)
        con_printf("  %s\n\r", page[i]);
    draw_popup_frame(TEXT_PAGE_WIDTH, n + 1, colors, page[0], "<< Press any key to continue >>");
    read_key();
}
