// Help and information pages: a title and lines in a centred pop-up.
#ifndef TALLYMAR_TOOLKIT_TEXT_PAGE_H
#define TALLYMAR_TOOLKIT_TEXT_PAGE_H

#include "toolkit/menu.h"
#include "toolkit/palette.h"

// A title, body lines and an empty text that ends the page.
typedef const char* const* text_page;

enum : int { TEXT_PAGE_ENTRIES = 20, TEXT_PAGE_WIDTH = 62 };

// Shows the page until a key is pressed, then menu again.
void show_text_page(text_page page, const color_settings& colors, menu_id menu);

#endif
