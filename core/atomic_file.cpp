// The temporary file beside the target, and its rename over it.
#include "core/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fixed_text.h"

// The old file's permissions, or the usual ones for a new file.
static mode_t mode_for(const char* name)
{
    struct stat old;
    if (stat(name, &old) == 0)
        return old.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// An unnamed file in name's folder, where the file system has them: a write
// cut short by a kill then leaves nothing behind.
static int open_unnamed(const char* name)
{
    char folder[LONG_PATH_SIZE];
    path_dirname(name, folder, sizeof folder);
    if (folder[0] == '\0')
        copy_text(folder, ".");
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool atomic_file::open(const char* name)
{
    abandon();
    if (name[0] == '\0' || !copy_text(final_name, name) || !copy_text(temp_name, name) ||
        !append_text(temp_name, ".XXXXXX"))
        return false;
    int fd = open_unnamed(name);
    unnamed = fd >= 0;
    if (!unnamed && (fd = mkstemp(temp_name)) < 0)
        return false;
    if (fchmod(fd, mode_for(name)) != 0 || !(file = fdopen(fd, "wb"))) {
        close(fd);
        if (!unnamed)
            unlink(temp_name);
        return false;
    }
    return true;
}

// Gives the unnamed file the temporary name, so that a rename can put it in place.
static bool link_unnamed(int fd, char* temp_name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A fresh name each time; mkstemp makes one and its file is replaced at once.
        copy_text(temp_name + field_length(temp_name, LONG_PATH_SIZE) - 6, 7, "XXXXXX");
        int probe = mkstemp(temp_name);
        if (probe < 0)
            return false;
        close(probe);
        unlink(temp_name);
        if (linkat(AT_FDCWD, path, AT_FDCWD, temp_name, AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool atomic_file::commit()
{
    if (!file)
        return false;
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    bool named = !unnamed || (ok && link_unnamed(fileno(file), temp_name));
    ok = (std::fclose(file) == 0) && ok && named;
    file = nullptr;
    if (ok && std::rename(temp_name, final_name) == 0)
        return true;
    if (named)
        unlink(temp_name);
    return false;
}

void atomic_file::abandon()
{
    if (!file)
        return;
    std::fclose(file);
    file = nullptr;
    if (!unnamed)
        unlink(temp_name);
}
