// Help and information pages: a title and lines in a centred pop-up.
#ifndef TALLYMAR_TOOLKIT_TEXT_PAGE_H
#define TALLYMAR_TOOLKIT_TEXT_PAGE_H

#include "toolkit/menu.h"
#include "toolkit/palette.h"

// page[0] is the title, the texts after it the body's rows, up to the first "".
using text_page = const char* const*;

enum : int { TEXT_PAGE_ENTRIES = 20, TEXT_PAGE_WIDTH = 62 };

// Shows the page until a key is pressed, then menu again.
void show_text_page(text_page page, const color_settings& colors, menu_id menu);

#endif
