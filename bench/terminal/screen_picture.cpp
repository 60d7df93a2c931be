// Pictures kept in a file as they are in memory: written and read by the same build.
#include "screen_picture.h"

#include <cstdio>

bool screen_picture_save(const char* path, const screen_picture& picture)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(&picture, sizeof picture, 1, f) == 1;
    return std::fclose(f) == 0 && ok;
}

bool screen_picture_load(const char* path, screen_picture* picture)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    bool ok = std::fread(picture, sizeof *picture, 1, f) == 1;
    std::fclose(f);
    return ok;
}
