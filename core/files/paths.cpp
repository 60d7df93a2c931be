// File names and the program's own folder.
#include "core/files/paths.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/fixed_text.h"

bool file_exists(const char* name)
{
    struct stat entry;
    return lstat(name, &entry) == 0;
}

// Copies what follows the last slash and returns where that starts, held at 32767 to fit the
// result: "a/b.txt" gives "b.txt" and 2.
int16_t path_basename(const char* path, char* out, std::size_t out_size)
{
    std::size_t start = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '/')
            start = i + 1;
    copy_text(out, out_size, path + start);
    return start > 32767 ? int16_t{32767} : static_cast<int16_t>(start);
}

// The last slash is kept, so a file name can be appended directly: "a/b.txt" gives "a/", and a
// name without a slash gives an empty text.
void path_dirname(const char* path, char* out, std::size_t out_size)
{
    std::size_t start = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '/')
            start = i + 1;
    if (out_size == 0)
        return;
    // A directory that does not fit is left out rather than cut into another one.
    std::size_t n = start < out_size ? start : 0;
    std::memcpy(out, path, n);
    out[n] = '\0';
}

void program_directory(const char* argv0, char* out, std::size_t out_size)
{
    // Without a slash, argument 0 names no folder, so the system's link is read instead.
    if (argv0 && std::strchr(argv0, '/')) {
        path_dirname(argv0, out, out_size);
        return;
    }
    char exe[LONG_PATH_SIZE];
    // readlink writes no terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        copy_text(out, out_size, "");
        return;
    }
    exe[n] = '\0';
    path_dirname(exe, out, out_size);
}
