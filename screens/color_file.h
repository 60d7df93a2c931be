// The seven screen colours and the colour file that may set them.
#ifndef TALLYMAR_SCREENS_COLOR_FILE_H
#define TALLYMAR_SCREENS_COLOR_FILE_H

#include <cstdint>
#include <cstdio>

enum : int { COLOR_NAME_COUNT = 16, COLOR_KEYWORD_COUNT = 7, BAD_WORD_SIZE = 80 };

extern const char* const color_names[COLOR_NAME_COUNT];
extern const char* const color_keywords[COLOR_KEYWORD_COUNT];
extern const char config_file_name[]; // "TALLYMAR.INI"

// Sets the session's colours to their start-up values.
void default_colors();
// The colour file name opened to read in the current folder, else in directory,
// else in $HOME; only a regular file counts as found.
std::FILE* open_config_file(const char* name, const char* directory);
// True when a colour file was found; sets config_error and bad_word for an unrecognised word.
bool read_config(const char* program_path, bool& config_error, char* bad_word);

#endif
