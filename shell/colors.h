// The seven screen colours and the colour file that may set them.
#ifndef TALLYMAR_SHELL_COLORS_H
#define TALLYMAR_SHELL_COLORS_H

#include <cstdint>

enum : int { COLOR_NAME_COUNT = 16, COLOR_KEYWORD_COUNT = 7, BAD_WORD_SIZE = 80 };

struct color_settings {
    int16_t menu_outline_fg;
    int16_t menu_outline_bg;
    int16_t menu_item_fg;
    int16_t menu_item_bg;
    int16_t popup_fg;
    int16_t popup_bg;
    int16_t border_color;
};

extern color_settings colors;
extern const char* const color_names[COLOR_NAME_COUNT];
extern const char* const color_keywords[COLOR_KEYWORD_COUNT];
extern const char config_file_name[]; // "TALLYMAR.INI"

void default_colors();
// 1 when a colour file was found; sets config_error and bad_word for an unrecognised word.
int16_t read_config(const char* program_path, int16_t& config_error, char* bad_word);

#endif
