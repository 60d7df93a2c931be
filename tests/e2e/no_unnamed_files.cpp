// Loaded into the program under test with LD_PRELOAD: open() refuses O_TMPFILE
// as a file system without unnamed files does, so the named fallback runs.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using open_function = int (*)(const char*, int, ...);

int open_through(const char* path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    auto next = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, "open64"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(path, flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    // The mode argument is there only when the flags ask to create a file.
    va_list arguments;
    va_start(arguments, flags);
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    mode_t mode = has_mode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
    va_end(arguments);
    return open_through(path, flags, mode);
}

// open64 is open with large offsets, which every open forwarded here gets anyway.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
