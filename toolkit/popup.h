// Pop-up windows drawn over a menu, and text pages shown in them.
#ifndef TALLYMAR_TOOLKIT_POPUP_H
#define TALLYMAR_TOOLKIT_POPUP_H

#include <cstdint>

#include "toolkit/menu.h"

// A title, body lines and an empty text that ends the page.
typedef const char* const* text_page;

enum : int { TEXT_PAGE_ENTRIES = 20, TEXT_PAGE_WIDTH = 62 };

int open_popup(int16_t screen_columns, int16_t screen_rows, int16_t left, int16_t top,
               int16_t width, int16_t height, int16_t fg, int16_t bg);
void draw_popup_frame(int16_t width, int16_t footer_row, int16_t fg, int16_t bg,
                      const char* heading, const char* footer);
void close_popup(int16_t screen_columns, int16_t screen_rows, menu_id menu);
void show_text_page(text_page page, uint8_t screen_columns, uint8_t screen_rows, int16_t popup_fg,
                    int16_t popup_bg, int16_t outline_fg, int16_t outline_bg, menu_id menu);

#endif
