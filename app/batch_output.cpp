// The schedule's target: a descriptor streamed through a held stream, or an atomic file.
#include "app/batch_output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Picks one of two ways to write and records it in streamed, which the other methods test: a held
// stream for descriptors, an atomic file otherwise. open must therefore come first, then
// hold_until, then allow or refuse, and commit last.
bool batch_output::open(const char* name)
{
    bool standard = name == nullptr || std::strcmp(name, "-") == 0;
    name_given = standard ? nullptr : name;
    int fd = STDOUT_FILENO;
    if (standard) {
        // Standard output must at least be open for writing.
        int flags = fcntl(fd, F_GETFL);
        // A read-only descriptor is no fcntl failure and leaves errno unset, so EBADF is supplied.
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
            cause = flags < 0 ? errno : EBADF;
            return false;
        }
    } else {
        if (!file.open(name, atomic_file::through::handed_over)) {
            cause = file.error();
            return false;
        }
        fd = file.take_descriptor();
        // With no descriptor to take over, streamed stays false and the atomic file receives the
        // bytes.
        if (fd < 0)
            return true;
    }
    streamed = true;
    terminal = isatty(fd) != 0;
    if (!through.open(fd, !standard)) {
        cause = through.error();
        return false;
    }
    return true;
}

void batch_output::hold_until(bool (*closes)(void*), void* context, bool buffered)
{
    if (streamed)
        through.hold(buffered ? held : nullptr, buffered ? sizeof held : 0, closes, context);
}

void batch_output::allow()
{
    if (streamed)
        through.release();
}

void batch_output::refuse()
{
    if (streamed)
        through.drop();
    else
        file.abandon();
}

bool batch_output::commit()
{
    bool ok = streamed ? through.close() : file.commit();
    if (!ok)
        cause = streamed ? through.error() : file.error();
    return ok;
}
