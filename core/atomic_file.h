// Replacing a file whole or not at all: the bytes go to a temporary file in the
// same folder, which takes the name only when all of it was written and closed,
// so a failed write never costs what was there before.
#ifndef TALLYMAR_CORE_ATOMIC_FILE_H
#define TALLYMAR_CORE_ATOMIC_FILE_H

#include <cstdio>

#include "core/paths.h"

struct atomic_file {
    atomic_file() = default;
    atomic_file(const atomic_file&) = delete;
    atomic_file& operator=(const atomic_file&) = delete;
    // An unfinished file is removed when its holder goes.
    ~atomic_file() { abandon(); }

    // Creates the temporary file for name; false when it cannot be made.
    bool open(const char* name);
    std::FILE* stream() const { return file; }
    // Closes the file and puts it in place; false when any write, the close or the rename failed.
    bool commit();
    // Closes and removes the unfinished file; the named file stays as it was.
    void abandon();

private:
    std::FILE* file = nullptr;
    char final_name[LONG_PATH_SIZE] = "";
    char temp_name[LONG_PATH_SIZE] = "";
    bool unnamed = false; // no name until it is linked in at the end
};

#endif
