// menu_store holds every menu built at start-up; show_menu draws one over the whole screen.
#ifndef TALLYMAR_TOOLKIT_MENU_H
#define TALLYMAR_TOOLKIT_MENU_H

#include <cstddef>
#include <cstdint>

#include "core/text/utf8_text.h"

using menu_id = int16_t;
using key_code = unsigned char;

enum : int {
    MAX_MENUS = 16,
    MAX_MENU_ITEMS = 20,
    MAX_ITEM_KEYS = 4,
    TITLE_SIZE = 81 * UTF8_MAX_BYTES + 1, // 81 characters of up to four bytes and a terminator
    LABEL_SIZE = 50,
};
enum : menu_id { NO_MENU = 255 };

// How a menu item shows its value.
enum class value_kind : int16_t { none, text, int16, float32, real };

// The value an item shows beside its label, which is also the field its
// command edits: one pointer, its kind following its type. A text is a fixed
// field and knows its size, terminator included.
struct menu_value {
    value_kind kind;
    union {
        char* text;
        int16_t* int16;
        float* float32;
        double* real;
    };
    std::size_t text_size;

    // Trivial, so the menu store is zero (no value) before start-up code runs.
    menu_value() = default;
    template <std::size_t N>
    constexpr menu_value(char (&field)[N]) : kind(value_kind::text), text(field), text_size(N)
    {
    }
    constexpr menu_value(int16_t* field) : kind(value_kind::int16), int16(field), text_size(0) {}
    constexpr menu_value(float* field) : kind(value_kind::float32), float32(field), text_size(0) {}
    constexpr menu_value(double* field) : kind(value_kind::real), real(field), text_size(0) {}
};

struct menu_item {
    key_code key; // 0 marks a separator
    int16_t key_count; // of its keys in the menu's item_keys
    char label[LABEL_SIZE];
    int16_t row;
    menu_value value;
};

struct menu_def {
    bool in_use;
    int16_t item_count;
    bool overflow; // more items were added than the menu holds
    int16_t first_row;
    bool keep_case;
    int16_t border;
    int16_t item_fg;
    int16_t item_bg;
    int16_t outline_fg;
    int16_t outline_bg;
    // Each item's keys, its own first: side by side, so that the key wait's search
    // reads two cache lines, not every item.
    key_code item_keys[MAX_MENU_ITEMS][MAX_ITEM_KEYS];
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

menu_id create_menu(int16_t first_row, const char* title, bool keep_case, int16_t border,
                    int16_t outline_fg, int16_t outline_bg, int16_t item_fg, int16_t item_bg);
void add_menu_item(menu_id menu, key_code key, const char* label, const menu_value& value = {});
int add_item_key(menu_id menu, key_code key, key_code extra_key);
void set_menu_title(menu_id menu, const char* title);
void show_menu(menu_id menu);
void put_menu_item_data(menu_id menu, key_code key, const menu_value& value);
void draw_item_value(int column, int row, const menu_value& value);
key_code upper_key(key_code key); // 'a'-'z' only

#endif
