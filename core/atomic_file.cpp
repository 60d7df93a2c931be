// The temporary file beside the target, and its rename over it.
#include "core/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fixed_text.h"

enum class target { new_file, regular, device, refused };

// What stands at the name, looked at without following a final symlink.
static target target_of(const char* name, struct stat& entry)
{
    if (lstat(name, &entry) != 0)
        return errno == ENOENT ? target::new_file : target::refused;
    // The link itself is replaced; what it points to is left alone.
    if (S_ISLNK(entry.st_mode))
        return target::new_file;
    // The rename would pass over the file's own permission: it is kept to as a write into it would.
    if (S_ISREG(entry.st_mode))
        return faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0 ? target::regular : target::refused;
    if (S_ISCHR(entry.st_mode))
        return target::device;
    return target::refused;
}

// The usual permissions of a new file.
static mode_t creation_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// An unnamed file in name's folder, where the file system has them.
static int open_unnamed(const char* name)
{
    char folder[LONG_PATH_SIZE];
    path_dirname(name, folder, sizeof folder);
    if (folder[0] == '\0')
        copy_text(folder, ".");
    return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// A fresh temporary name from temp_name, which ends in six characters mkstemp replaces.
static int make_temp(char* temp_name)
{
    copy_text(temp_name + field_length(temp_name, LONG_PATH_SIZE) - 6, 7, "XXXXXX");
    return mkstemp(temp_name);
}

// A file in the folder whose name goes at once, so nothing is left if the program is stopped.
static int open_unlinked(char* temp_name)
{
    int fd = make_temp(temp_name);
    if (fd >= 0 && unlink(temp_name) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool atomic_file::open(const char* name)
{
    abandon();
    if (name[0] == '\0' || !copy_text(final_name, name) || !copy_text(temp_name, name) ||
        !append_text(temp_name, ".XXXXXX"))
        return false;
    struct stat old;
    switch (target_of(name, old)) {
    case target::refused:
        return false;
    case target::device:
        return open_device(name);
    case target::regular:
        // Never a set-id bit on a text file the program wrote.
        mode = old.st_mode & 0777;
        break;
    case target::new_file:
        mode = creation_mode();
        break;
    }
    int fd = open_unnamed(name);
    kind = staging::unnamed;
    if (fd < 0) {
        fd = open_unlinked(temp_name);
        kind = staging::unlinked;
    }
    if (fd < 0)
        return false;
    if (!(file = fdopen(fd, "w+b"))) {
        close(fd);
        return false;
    }
    return true;
}

bool atomic_file::open_device(const char* name)
{
    // Without O_NONBLOCK a serial line would wait here for its carrier.
    int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened;
    int flags = fcntl(fd, F_GETFL);
    // The device gets the bytes only once they are all there and the user agreed.
    if (fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !(file = std::tmpfile())) {
        close(fd);
        return false;
    }
    device = fd;
    kind = staging::device;
    return true;
}

// Every byte of the file from, from its start, written to to.
static bool copy_into(int from, int to)
{
    char block[16384];
    off_t at = 0;
    for (;;) {
        ssize_t got = pread(from, block, sizeof block, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t put = 0; put < got;) {
            ssize_t n = write(to, block + put, static_cast<std::size_t>(got - put));
            if (n < 0 && errno != EINTR)
                return false;
            put += n > 0 ? n : 0;
        }
        at += got;
    }
}

// Gives the unnamed file a temporary name, so that a rename can put it in place.
static bool link_unnamed(int fd, char* temp_name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // mkstemp finds a free name; its empty file makes way at once for the link.
        int probe = make_temp(temp_name);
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

// Holds off the signals that end the program while a temporary name exists,
// so none of them leaves it behind; they are taken as soon as it is gone.
struct signals_held {
    sigset_t before;
    signals_held()
    {
        sigset_t ending;
        sigemptyset(&ending);
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
            sigaddset(&ending, sig);
        sigprocmask(SIG_BLOCK, &ending, &before);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;
};

bool atomic_file::put_in_place()
{
    signals_held held;
    int fd = fileno(file);
    int copy = -1;
    bool named = false;
    bool ok;
    if (kind == staging::unnamed) {
        ok = fchmod(fd, mode) == 0 && (named = link_unnamed(fd, temp_name));
    } else {
        copy = make_temp(temp_name);
        named = copy >= 0;
        ok = named && fchmod(copy, mode) == 0 && copy_into(fd, copy);
        ok = (copy < 0 || close(copy) == 0) && ok;
    }
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    if (ok && std::rename(temp_name, final_name) == 0)
        return true;
    if (named)
        unlink(temp_name);
    return false;
}

bool atomic_file::commit()
{
    if (!file)
        return false;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        abandon();
        return false;
    }
    if (kind != staging::device)
        return put_in_place();
    bool ok = copy_into(fileno(file), device);
    ok = close(device) == 0 && ok;
    device = -1;
    std::fclose(file);
    file = nullptr;
    return ok;
}

void atomic_file::abandon()
{
    if (file)
        std::fclose(file);
    file = nullptr;
    if (device >= 0)
        close(device);
    device = -1;
}
