// Any bytes as a colour file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "scratch_folder.h"
#include "screens/color_file.h"
#include "screens/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_folder();
    std::FILE* f = std::fopen("TALLYMAR.INI", "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    default_colors();
    bool config_error = false;
    char bad_word[BAD_WORD_SIZE] = "untouched";
    bool found = read_config("/nonexistent/tallymar", config_error, bad_word);
    const int16_t* fields = &colors.menu_outline_fg;
    for (int i = 0; i < COLOR_KEYWORD_COUNT; ++i)
        if (fields[i] < 0 || fields[i] > 15)
            std::abort();
    // The file in the working folder is always found; a reported word is one the file holds.
    if (!found || (config_error && bad_word[0] == '\0'))
        std::abort();
    return 0;
}
