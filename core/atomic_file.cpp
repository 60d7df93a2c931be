// The temporary file beside the target, and its rename over it.
#include "core/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <fcntl.h>
#include <sys/random.h>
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

// name's folder, "." for a name without one.
static void folder_of(const char* name, char (&folder)[LONG_PATH_SIZE])
{
    path_dirname(name, folder, sizeof folder);
    if (folder[0] == '\0')
        copy_text(folder, ".");
}

// The file system, or a kernel too old, has no unnamed files.
static bool unnamed_unsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The device opened to write, never waiting for it (a serial line would wait for its carrier).
static int open_device(const char* name)
{
    int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat opened;
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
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
        // The device gets the bytes only once they are all there and the user agreed.
        device = open_device(name);
        kind = staging::copied;
        return device >= 0 && (file = std::tmpfile()) != nullptr;
    case target::regular:
        // Never a set-id bit on a text file the program wrote.
        mode = old.st_mode & 0777;
        break;
    case target::new_file:
        mode = creation_mode();
        break;
    }
    char folder[LONG_PATH_SIZE];
    folder_of(name, folder);
    int fd = ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        kind = staging::unnamed;
        if (!(file = fdopen(fd, "wb")))
            close(fd);
        return file != nullptr;
    }
    // Without unnamed files the folder gets a name only at the end, while the bytes are copied in.
    if (!unnamed_unsupported(errno) || faccessat(AT_FDCWD, folder, W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    kind = staging::copied;
    file = std::tmpfile();
    return file != nullptr;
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

// Six random letters and digits in place of the name's last six characters.
static void fresh_suffix(char* temp_name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        for (unsigned char& r : random)
            r = static_cast<unsigned char>(std::rand());
    char* at = temp_name + field_length(temp_name, LONG_PATH_SIZE) - 6;
    for (std::size_t i = 0; i < sizeof random; ++i)
        at[i] = letters[random[i] % (sizeof letters - 1)];
}

// Gives the unnamed file a temporary name for the rename to put in place.
static bool link_unnamed(int fd, char* temp_name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fresh_suffix(temp_name);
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

// The temporary name stands only from the link to the rename: the stream is
// closed before, through a second descriptor kept for the link.
bool atomic_file::link_in_place()
{
    int fd = dup(fileno(file));
    bool ok = std::fclose(file) == 0 && fd >= 0 && fchmod(fd, mode) == 0;
    file = nullptr;
    if (ok) {
        signals_held held;
        ok = link_unnamed(fd, temp_name);
        if (ok && std::rename(temp_name, final_name) != 0) {
            unlink(temp_name);
            ok = false;
        }
    }
    if (fd >= 0)
        close(fd);
    return ok;
}

bool atomic_file::copy_in_place()
{
    bool ok;
    {
        signals_held held;
        copy_text(temp_name + field_length(temp_name, LONG_PATH_SIZE) - 6, 7, "XXXXXX");
        int fd = mkstemp(temp_name);
        ok = fd >= 0 && fchmod(fd, mode) == 0 && copy_into(fileno(file), fd);
        ok = (fd < 0 || close(fd) == 0) && ok;
        if (ok && std::rename(temp_name, final_name) != 0)
            ok = false;
        if (!ok && fd >= 0)
            unlink(temp_name);
    }
    std::fclose(file);
    file = nullptr;
    return ok;
}

bool atomic_file::commit()
{
    if (!file)
        return false;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        abandon();
        return false;
    }
    if (kind == staging::unnamed)
        return link_in_place();
    if (device < 0)
        return copy_in_place();
    bool ok = copy_into(fileno(file), device);
    ok = close(device) == 0 && ok;
    device = -1;
    abandon();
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
