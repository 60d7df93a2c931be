// File helpers: asking before a file is replaced, writing it safely, finding the colour file, paths.
#include "toolkit/file_helpers.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "toolkit/status_line.h"
#include "toolkit/text_helpers.h"

int file_exists(const char* name)
{
    // Existence is judged by opening the file for reading, so 1 means that it could be opened, not
    // just that the name is there.
    std::FILE* f = std::fopen(name, "r");
    if (!f)
        return 0;
    std::fclose(f);
    return 1;
}

int open_output_file(const char* name, output_file* out)
{
    // Set before anything can fail, so finishing or abandoning after a failed open finds no stream
    // and touches no file.
    out->stream = nullptr;
    if (name[0] == '\0' || !copy_text(out->final_name, name) || !copy_text(out->temp_name, name) ||
        !append_text(out->temp_name, ".XXXXXX"))
        return 0;
    // mkstemp replaces the X's in temp_name itself, so the later rename and unlink use the real
    // name. The suffix follows the full path, which keeps both files in one folder, where a rename
    // can replace the old file in one step.
    int fd = mkstemp(out->temp_name);
    if (fd < 0)
        return 0;
    // The new file gets the old one's permissions, or the usual ones for a new file.
    struct stat old;
    mode_t mode;
    if (stat(name, &old) == 0) {
        // Keeps the permission bits and drops the file type that st_mode also holds.
        mode = old.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // a new file 0644 instead of the owner-only mode mkstemp uses.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0 || !(out->stream = fdopen(fd, "wb"))) {
        // No stream owns the descriptor yet, so it is closed directly; after a successful fdopen,
        // fclose does that.
        close(fd);
        unlink(out->temp_name);
        return 0;
    }
    return 1;
}

int finish_output_file(output_file* out)
{
    if (!out->stream)
        return 0;
    int ok = std::fflush(out->stream) == 0 && !std::ferror(out->stream);
    // The close comes before ok in the expression, so the stream is closed even when the flush
    // failed, and an error at the close counts too.
    ok = (std::fclose(out->stream) == 0) && ok;
    out->stream = nullptr;
    if (ok && std::rename(out->temp_name, out->final_name) == 0)
        return 1;
    unlink(out->temp_name);
    return 0;
}

void abandon_output_file(output_file* out)
{
    if (!out->stream)
        return;
    std::fclose(out->stream);
    out->stream = nullptr;
    unlink(out->temp_name);
}

int open_for_write_confirmed(const char* name, const char* mode, output_file* out)
{
    (void)mode; // text and binary writing are the same here
    out->stream = nullptr;
    if (!file_exists(name))
        return open_output_file(name, out);
    char question[SCREEN_COLS + 1];
    if (std::strlen(name) < 20)
        copy_text(question, name);
    else
        fit_left(name, question, 20, ' ');
    append_text(question, " already exists - overwrite [y/n]?");
    show_message(question);
    int key = con_read_raw_key();
    int opened = 0;
    // Any key but y or Y means no and leaves opened at 0.
    if (upper_char(static_cast<unsigned char>(key)) == 'Y')
        opened = open_output_file(name, out);
    clear_message_line();
    return opened;
}

std::FILE* open_config_file(const char* name, const char* mode, const char* directory)
{
    std::FILE* f = std::fopen(name, mode);
    if (f)
        return f;
    char path[LONG_PATH_SIZE];
    // The parts are joined without a slash, so directory must end in one, as path_dirname leaves
    // it. A path that does not fit is passed over and the home folder is tried next.
    if (copy_text(path, directory) && append_text(path, name) && (f = std::fopen(path, mode)))
        return f;
    const char* home = std::getenv("HOME");
    if (!home)
        return nullptr;
    std::size_t n = std::strlen(home);
    // A slash is added only when HOME does not already end in one.
    if (copy_text(path, home) && (n > 0 && home[n - 1] == '/' ? 1 : append_text(path, "/")) &&
        append_text(path, name))
        return std::fopen(path, mode);
    return nullptr;
}

int16_t path_basename(const char* path, char* out, std::size_t out_size)
{
    std::size_t start = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '/')
            start = i + 1;
    copy_text(out, out_size, path + start);
    // Returns where the base name starts, 3 for "/a/b.prf" and 0 without a slash, held at 32767 to
    // fit the type.
    return start > 32767 ? int16_t{32767} : static_cast<int16_t>(start);
}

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
    // Copies up to and including the last slash: "/a/b" gives "/a/", and a bare name gives an
    // empty string.
    std::memcpy(out, path, n);
    out[n] = '\0';
}

void program_directory(const char* argv0, char* out, std::size_t out_size)
{
    // A name without a slash was found through the search path and says nothing of its folder, so
    // the system's link to the running program is read instead.
    if (argv0 && std::strchr(argv0, '/')) {
        path_dirname(argv0, out, out_size);
        return;
    }
    char exe[LONG_PATH_SIZE];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        copy_text(out, out_size, "");
        return;
    }
    // readlink writes no terminator; the byte held back from its size leaves room for this one.
    exe[n] = '\0';
    path_dirname(exe, out, out_size);
}
