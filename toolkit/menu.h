// menu_store holds every menu built at start-up; show_menu draws one over the whole screen.
#ifndef TALLYMAR_TOOLKIT_MENU_H
#define TALLYMAR_TOOLKIT_MENU_H

#include <cstdint>

#include "core/utf8_text.h"

typedef int16_t menu_id;
typedef unsigned char key_code;

enum : int {
    MAX_MENUS = 16,
    MAX_MENU_ITEMS = 20,
    MAX_ITEM_KEYS = 4,
    TITLE_SIZE = 81 * UTF8_MAX_BYTES + 1, // 81 characters of up to four bytes and a terminator
    LABEL_SIZE = 50,
};
enum : menu_id { NO_MENU = 255 };

// How a menu item shows its value.
enum item_kind : int16_t {
    KIND_NONE = 0,
    KIND_TEXT = 1,
    KIND_INT16 = 2,
    KIND_FLOAT = 3,
    KIND_DOUBLE = 4,
};

struct menu_item {
    key_code key; // 0 marks a separator
    int16_t key_count;
    key_code keys[MAX_ITEM_KEYS];
    char label[LABEL_SIZE];
    int16_t row;
    int16_t kind;
    const void* value;
};

struct menu_def {
    int16_t in_use;
    int16_t item_count;
    int16_t overflow;
    int16_t first_row;
    int16_t keep_case;
    int16_t border;
    int16_t item_fg;
    int16_t item_bg;
    int16_t outline_fg;
    int16_t outline_bg;
    char title[TITLE_SIZE];
    menu_item items[MAX_MENU_ITEMS];
};

extern menu_def menu_store[MAX_MENUS];
extern menu_id current_menu;

// Status-line labels and the width left for a message after its label.
extern const char command_label[];
extern const char message_label[];
extern int command_label_length;
extern int message_label_length;
extern int message_width;

menu_id create_menu(int16_t first_row, const char* title, int16_t keep_case, int16_t border,
                    int16_t outline_fg, int16_t outline_bg, int16_t item_fg, int16_t item_bg);
void add_menu_item(menu_id menu, key_code key, const char* label, int16_t kind, const void* value);
int add_item_key(menu_id menu, key_code key, key_code extra_key);
void set_menu_title(menu_id menu, const char* title);
void show_menu(menu_id menu);
void put_menu_item_data(menu_id menu, key_code key, int16_t kind, const void* value);
void draw_item_value(int column, int row, int16_t kind, const void* value);
void clear_row(int row, int fg, int bg);
key_code upper_key(key_code key); // 'a'-'z' only

#endif
