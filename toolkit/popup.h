// Pop-up windows drawn over a menu, which is drawn again when they close.
#ifndef TALLYMAR_TOOLKIT_POPUP_H
#define TALLYMAR_TOOLKIT_POPUP_H

#include "toolkit/menu.h"
#include "toolkit/palette.h"

// A window's place and size in screen cells; left and top -1 centre it.
struct popup_box {
    int left;
    int top;
    int width;
    int height;
};

// Clears the box in the pop-up colours and makes it the window; false when it does not fit.
bool open_popup(const popup_box& box, const color_settings& colors);
// The heading on the window's first row and the footer on footer_row, centred, in the outline colours.
void draw_popup_frame(int width, int footer_row, const color_settings& colors, const char* heading,
                      const char* footer);
// Back to the whole screen, with menu drawn again over the pop-up.
void close_popup(menu_id menu);

// An open pop-up, closed over menu when it goes out of scope.
struct open_popup_window {
    open_popup_window(const popup_box& box, const color_settings& palette, menu_id over)
        : menu(over)
    {
        open_popup(box, palette);
    }
    open_popup_window(const open_popup_window&) = delete;
    open_popup_window& operator=(const open_popup_window&) = delete;
    ~open_popup_window() { close_popup(menu); }
    menu_id menu;
};

#endif
