// The name looked at before it is opened, and the opened file checked again.
#include "core/files/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// EISDIR for a folder, ENXIO for any other kind that is not a regular file.
static int refusal_for(mode_t mode) { return S_ISDIR(mode) ? EISDIR : ENXIO; }

static std::FILE* refuse(int fd, int error)
{
    if (fd >= 0)
        close(fd);
    errno = error;
    return nullptr;
}

std::FILE* open_regular_file(const char* name)
{
    // A device is not even opened: opening some of them does something.
    struct stat seen;
    if (stat(name, &seen) != 0)
        return nullptr;
    if (!S_ISREG(seen.st_mode))
        return refuse(-1, refusal_for(seen.st_mode));
    // The name may have become a FIFO since: the open must not wait for a writer.
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat opened;
    if (fstat(fd, &opened) != 0)
        return refuse(fd, errno);
    if (!S_ISREG(opened.st_mode))
        return refuse(fd, refusal_for(opened.st_mode));
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(fd, errno);
    std::FILE* file = fdopen(fd, "rb");
    return file ? file : refuse(fd, errno);
}
