// Following the name as a shell's '>' does, the temporary file beside the
// target and its rename over it, or the bytes copied into the target. Every
// step after the name is followed works through one handle on the target's
// folder, so a folder swapped on the way cannot split the steps between two.
#include "core/files/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/fixed_text.h"

namespace {

// The usual permissions of a new file.
mode_t creation_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A handle on name's folder ("." for a name without one) that needs no right to read it.
int open_folder(const char* name)
{
    char folder[LONG_PATH_SIZE];
    path_dirname(name, folder, sizeof folder);
    if (folder[0] == '\0')
        copy_text(folder, ".");
    return ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The file system, or a kernel too old, has no unnamed files.
bool unnamed_unsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A descriptor of a new file without a name among the system's temporary files.
int system_temporary()
{
    std::FILE* file = std::tmpfile();
    if (!file)
        return -1;
    int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return fd;
}

// The name the kernel followed to the file open as fd, when that name still
// leads to the same file.
bool followed_name(int fd, const struct stat& opened, char (&name)[LONG_PATH_SIZE])
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[LONG_PATH_SIZE];
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0 || path[0] != '/')
        return false;
    path[n] = '\0';
    struct stat named;
    if (stat(path, &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return false;
    return copy_text(name, path) != 0;
}

// Every byte of the file from, from its start, written to to.
bool copy_into(int from, int to)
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
            if (n < 0 && errno == EINTR)
                continue;
            // A write that takes nothing will take nothing again: the copy has failed.
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            put += n;
        }
        at += got;
    }
}

// Six random letters and digits in place of the name's last six characters.
void fresh_suffix(char* temp_name)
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

// Gives the unnamed file a temporary name in folder for the rename to put in place.
bool link_unnamed(int fd, int folder, char* temp_name)
{
    // The descriptor itself where the kernel lets the user link it (root may),
    // which spares the look-up of its name under /proc.
    bool by_descriptor = true;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fresh_suffix(temp_name);
        int linked = by_descriptor ? linkat(fd, "", folder, temp_name, AT_EMPTY_PATH)
                                   : linkat(AT_FDCWD, path, folder, temp_name, AT_SYMLINK_FOLLOW);
        if (linked == 0)
            return true;
        if (by_descriptor && (errno == ENOENT || errno == EPERM || errno == EINVAL)) {
            by_descriptor = false;
            continue;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A new file of the user's alone under a temporary name in folder, as mkstemp makes one.
int make_named(int folder, char* temp_name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        fresh_suffix(temp_name);
        int fd = openat(folder, temp_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Puts the file named temp_name in folder under final_name there, or takes the temporary name away.
bool rename_in(int folder, const char* temp_name, const char* final_name)
{
    if (renameat(folder, temp_name, folder, final_name) == 0)
        return true;
    int error = errno;
    unlinkat(folder, temp_name, 0);
    errno = error;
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

} // namespace

bool atomic_file::refuse(int error)
{
    abandon();
    cause = error;
    return false;
}

bool atomic_file::open(const char* name, through how)
{
    abandon();
    cause = 0;
    if (name[0] == '\0')
        return refuse(ENOENT);
    if (!copy_text(final_name, name))
        return refuse(ENAMETOOLONG);
    struct stat entry;
    if (lstat(name, &entry) != 0) {
        if (errno != ENOENT)
            return refuse(errno);
        mode = creation_mode();
        return stage(kind::new_file);
    }
    // A file of one name is replaced: the kernel's checks of writing it asked for
    // without opening it, which costs a file system more than the question.
    if (S_ISREG(entry.st_mode) && entry.st_nlink == 1) {
        if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0)
            return refuse(errno);
        keep_identity(entry);
        return stage(kind::replaced);
    }
    // A folder or a disk is not even opened.
    // Only a link's target needs a look of its own: any other entry is what lstat saw.
    struct stat seen = entry;
    if ((!S_ISLNK(entry.st_mode) || stat(name, &seen) == 0) &&
        (S_ISDIR(seen.st_mode) || S_ISBLK(seen.st_mode)))
        return refuse(S_ISDIR(seen.st_mode) ? EISDIR : EOPNOTSUPP);
    // Opened as '>' opens it, so the kernel's checks of the file and of the links on
    // the way hold, without truncating and without waiting for a FIFO's reader.
    int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A link to nothing: '>' makes the file it names.
        if (errno == ENOENT && S_ISLNK(entry.st_mode) && end_of_links(name)) {
            mode = creation_mode();
            return stage(kind::new_file);
        }
        return refuse(cause ? cause : errno);
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0) {
        int error = errno;
        close(fd);
        return refuse(error);
    }
    if (S_ISREG(opened.st_mode))
        return open_regular(fd, opened, S_ISLNK(entry.st_mode));
    if (S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode))
        return open_through(fd, how);
    close(fd);
    return refuse(EOPNOTSUPP);
}

void atomic_file::keep_identity(const struct stat& file)
{
    // Never a set-id bit on a text file the program wrote.
    mode = file.st_mode & 0777;
    owner = file.st_uid;
    group = file.st_gid;
}

bool atomic_file::open_regular(int fd, const struct stat& opened, bool through_link)
{
    keep_identity(opened);
    // Replaced under the name that leads to it, which for a link is the file it names.
    bool one_name = opened.st_nlink == 1 && (!through_link || followed_name(fd, opened, final_name));
    if (one_name) {
        close(fd);
        return stage(kind::replaced);
    }
    target = fd;
    return stage(kind::in_place);
}

bool atomic_file::open_through(int fd, through how)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        int error = errno;
        close(fd);
        return refuse(error);
    }
    target = fd;
    what = kind::through;
    // The target gets the bytes only once they are all there and, in the menus, the user agreed.
    return how == through::handed_over || stage_elsewhere();
}

// The name a chain of links ends in, where nothing stands yet.
bool atomic_file::end_of_links(const char* name)
{
    char at[LONG_PATH_SIZE];
    copy_text(at, name);
    for (int hops = 0; hops < 40; ++hops) {
        char to[LONG_PATH_SIZE];
        ssize_t n = readlink(at, to, sizeof to - 1);
        if (n <= 0) {
            cause = n < 0 ? errno : ENOENT;
            return false;
        }
        to[n] = '\0';
        char next[LONG_PATH_SIZE] = "";
        if (to[0] != '/')
            path_dirname(at, next, sizeof next);
        if (!append_text(next, to)) {
            cause = ENAMETOOLONG;
            return false;
        }
        struct stat entry;
        if (lstat(next, &entry) != 0) {
            cause = errno;
            return errno == ENOENT && copy_text(final_name, next);
        }
        if (!S_ISLNK(entry.st_mode)) {
            cause = EEXIST;
            return false;
        }
        copy_text(at, next);
    }
    cause = ELOOP;
    return false;
}

bool atomic_file::stage(kind kind_of_target)
{
    what = kind_of_target;
    leaf = static_cast<std::size_t>(path_basename(final_name, temp_name, sizeof temp_name));
    if (!append_text(temp_name, ".XXXXXX"))
        return refuse(ENAMETOOLONG);
    folder = open_folder(final_name);
    // Unnamed until the end, the file may have its final permissions from the start.
    mode_t made = what == kind::in_place ? 0600 : mode;
    staged = folder < 0 ? -1 : openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, made);
    if (staged >= 0) {
        where = staging::unnamed;
        return out.open(staged, false) || refuse(out.error());
    }
    // A file written in place needs no room in its folder; a new one, without
    // unnamed files, gets a name there only at the end, while the bytes are copied in.
    int error = errno;
    if (what == kind::in_place)
        return stage_elsewhere();
    if (folder < 0 || !unnamed_unsupported(error))
        return refuse(error);
    if (faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(errno);
    return stage_elsewhere();
}

bool atomic_file::stage_elsewhere()
{
    where = staging::copied;
    staged = system_temporary();
    if (staged < 0)
        return refuse(errno);
    return out.open(staged, false) || refuse(out.error());
}

int atomic_file::take_descriptor()
{
    if (what != kind::through || staged >= 0)
        return -1;
    int fd = target;
    target = -1;
    what = kind::none;
    return fd;
}

// Owner and group as they were, where the user may set them; a user may still give it their group.
void atomic_file::keep_owner(int fd) const
{
    if (fchown(fd, owner, group) != 0 && fchown(fd, static_cast<uid_t>(-1), group) != 0) {
        // Neither may be set: the new file is the user's, as their own writes would make it.
    }
}

// Owner, group and permissions as kept, set only where the new file differs.
bool atomic_file::settle_identity(int fd) const
{
    struct stat now;
    if (fstat(fd, &now) != 0)
        return false;
    if (what == kind::replaced && (now.st_uid != owner || now.st_gid != group))
        keep_owner(fd);
    return (now.st_mode & 07777) == mode || fchmod(fd, mode) == 0;
}

// The temporary name stands only from the link to the rename.
bool atomic_file::link_in_place()
{
    if (!settle_identity(staged))
        return false;
    signals_held held;
    return link_unnamed(staged, folder, temp_name) && rename_in(folder, temp_name, final_name + leaf);
}

bool atomic_file::copy_in_place()
{
    signals_held held;
    int fd = make_named(folder, temp_name);
    if (fd < 0)
        return false;
    if (what == kind::replaced)
        keep_owner(fd);
    bool ok = fchmod(fd, mode) == 0 && copy_into(staged, fd);
    int error = errno;
    if (close(fd) == 0 && ok)
        return rename_in(folder, temp_name, final_name + leaf);
    unlinkat(folder, temp_name, 0);
    errno = error;
    return false;
}

bool atomic_file::write_in_place()
{
    struct stat bytes;
    if (fstat(staged, &bytes) != 0)
        return false;
    // Room for all of it first, so that a full disk leaves the file as it was.
    if (bytes.st_size > 0 && fallocate(target, 0, 0, bytes.st_size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return false;
    if (!copy_into(staged, target) || ftruncate(target, bytes.st_size) != 0)
        return false;
    struct stat now;
    return fstat(target, &now) != 0 || (now.st_mode & 07000) == 0 || fchmod(target, mode) == 0;
}

bool atomic_file::commit()
{
    if (what == kind::none)
        return refuse(EBADF);
    bool ok = out.close();
    if (!ok)
        return refuse(out.error());
    switch (what) {
    case kind::new_file:
    case kind::replaced:
        ok = where == staging::unnamed ? link_in_place() : copy_in_place();
        break;
    case kind::in_place:
        ok = write_in_place();
        break;
    case kind::through:
        ok = staged < 0 || copy_into(staged, target);
        break;
    case kind::none:
        break;
    }
    int error = errno;
    if (target >= 0 && close(target) != 0 && ok) {
        error = errno;
        ok = false;
    }
    target = -1;
    abandon();
    cause = ok ? 0 : error;
    return ok;
}

void atomic_file::abandon()
{
    out.close();
    if (staged >= 0)
        close(staged);
    staged = -1;
    if (target >= 0)
        close(target);
    target = -1;
    if (folder >= 0)
        close(folder);
    folder = -1;
    what = kind::none;
}
