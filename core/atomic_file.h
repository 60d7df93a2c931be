// Replacing a file whole or not at all: the bytes go to a file without a name
// (in the same folder where its file system has such files), which takes the
// name only when all of it was written and closed, so a failed write never
// costs what was there before and a program stopped on the way leaves nothing.
#ifndef TALLYMAR_CORE_ATOMIC_FILE_H
#define TALLYMAR_CORE_ATOMIC_FILE_H

#include <cstdio>
#include <sys/types.h>

#include "core/paths.h"

struct atomic_file {
    atomic_file() = default;
    atomic_file(const atomic_file&) = delete;
    atomic_file& operator=(const atomic_file&) = delete;
    ~atomic_file() { abandon(); }

    // Makes the file the bytes go to until commit; false when the target may
    // not be written (a FIFO, socket, folder or block device, or a file the
    // user may not write) or the temporary file cannot be made.
    bool open(const char* name);
    std::FILE* stream() const { return file; }
    // Puts the bytes in place: a regular file or a symlink is replaced, a
    // character device (a printer, /dev/null) is written into and never
    // replaced. False when any write, the close or the rename failed.
    bool commit();
    // Drops the unfinished bytes; the named file stays as it was.
    void abandon();

private:
    enum class staging : unsigned char {
        unnamed, // made without a name in the target's folder, given one just before the rename
        copied,  // kept in a system temporary file, copied to the target at the end
    };
    bool link_in_place();
    bool copy_in_place();

    std::FILE* file = nullptr;
    int device = -1; // a character device the bytes are copied into
    mode_t mode = 0;
    staging kind = staging::unnamed;
    char final_name[LONG_PATH_SIZE] = "";
    char temp_name[LONG_PATH_SIZE] = "";
};

#endif
