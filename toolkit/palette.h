// The seven screen colours every menu and pop-up is drawn in.
#ifndef TALLYMAR_TOOLKIT_PALETTE_H
#define TALLYMAR_TOOLKIT_PALETTE_H

#include <cstdint>

struct color_settings {
    int16_t menu_outline_fg;
    int16_t menu_outline_bg;
    int16_t menu_item_fg;
    int16_t menu_item_bg;
    int16_t popup_fg;
    int16_t popup_bg;
    int16_t border_color;
};

#endif
