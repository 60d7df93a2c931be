// The seven screen colours, their defaults, and the colour file that may set them.
#include "screens/color_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/text/fixed_text.h"
#include "core/files/paths.h"
#include "core/files/regular_file.h"
#include "screens/session.h"

const char* const color_names[COLOR_NAME_COUNT] = {
    "BLACK",    "BLUE",      "GREEN",      "CYAN",      "RED",      "MAGENTA",
    "BROWN",    "LIGHTGRAY", "DARKGRAY",   "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN",
    "LIGHTRED", "LIGHTMAGENTA", "YELLOW",  "WHITE"};

const char* const color_keywords[COLOR_KEYWORD_COUNT] = {
    "menu_outline_fg", "menu_outline_bg", "menu_item_fg", "menu_item_bg",
    "popup_fg",        "popup_bg",        "border_color"};

const char config_file_name[] = "TALLYMAR.INI";

enum : int { CONFIG_PIECE_SIZE = 80 }; // 79 characters and a terminator
enum : long { CONFIG_FILE_LIMIT = 64 * 1024 };

void default_colors()
{
    colors.menu_outline_fg = 0;
    colors.menu_outline_bg = 4;
    colors.menu_item_fg = 0;
    colors.menu_item_bg = 3;
    colors.popup_fg = 15;
    colors.popup_bg = 1;
    colors.border_color = 0;
}

namespace {

// The field that keyword index k sets, in the order of color_keywords.
int16_t* color_field(int k)
{
    int16_t* const fields[COLOR_KEYWORD_COUNT] = {
        &colors.menu_outline_fg, &colors.menu_outline_bg, &colors.menu_item_fg,
        &colors.menu_item_bg,    &colors.popup_fg,        &colors.popup_bg,
        &colors.border_color};
    return fields[k];
}

// A CR just before the line end belongs to the line end, as on the system the file came from.
void fold_line_end(char* piece)
{
    std::size_t n = std::strlen(piece);
    if (n >= 2 && piece[n - 2] == '\r' && piece[n - 1] == '\n') {
        piece[n - 2] = '\n';
        piece[n - 1] = '\0';
    }
}

} // namespace

std::FILE* open_config_file(const char* name, const char* directory)
{
    std::FILE* f = open_regular_file(name);
    if (f)
        return f;
    char path[LONG_PATH_SIZE];
    if (copy_text(path, directory) && append_text(path, name) && (f = open_regular_file(path)))
        return f;
    const char* home = std::getenv("HOME");
    if (!home)
        return nullptr;
    std::size_t n = std::strlen(home);
    if (copy_text(path, home) && (n > 0 && home[n - 1] == '/' ? 1 : append_text(path, "/")) &&
        append_text(path, name))
        return open_regular_file(path);
    return nullptr;
}

bool read_config(const char* program_path, bool& config_error, char* bad_word)
{
    config_error = false;
    char directory[LONG_PATH_SIZE];
    program_directory(program_path, directory, sizeof directory);
    std::FILE* file = open_config_file(config_file_name, directory);
    if (!file)
        return false;
    char piece[CONFIG_PIECE_SIZE];
    // A colour file is a few hundred bytes; a huge one is read no further than the limit.
    while (std::ftell(file) < CONFIG_FILE_LIMIT && std::fgets(piece, sizeof piece, file)) {
        fold_line_end(piece);
        if (std::strlen(piece) < 3 || piece[0] == ';')
            continue;
        char keyword[CONFIG_PIECE_SIZE];
        char color_name[CONFIG_PIECE_SIZE];
        int words = std::sscanf(piece, "%79s %79s", keyword, color_name);
        if (words < 1)
            continue; // blanks only
        if (words < 2) {
            // A keyword without a colour: the keyword is the word worth showing.
            config_error = true;
            copy_text(bad_word, BAD_WORD_SIZE, keyword);
            break;
        }
        int color = find_word(color_name, color_names, COLOR_NAME_COUNT);
        if (color < 0) {
            config_error = true;
            copy_text(bad_word, BAD_WORD_SIZE, color_name);
            break;
        }
        int k = find_word(keyword, color_keywords, COLOR_KEYWORD_COUNT);
        if (k >= 0) {
            *color_field(k) = static_cast<int16_t>(color);
        } else {
            config_error = true;
            copy_text(bad_word, BAD_WORD_SIZE, keyword);
        }
    }
    std::fclose(file);
    return true;
}
