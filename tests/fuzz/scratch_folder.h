// A fresh folder, made once per fuzzing process, for the files a target writes.
#ifndef TALLYMAR_TESTS_FUZZ_SCRATCH_FOLDER_H
#define TALLYMAR_TESTS_FUZZ_SCRATCH_FOLDER_H

#include <cstdlib>
#include <unistd.h>

// Makes the folder the current directory and HOME; true the first time only.
inline bool enter_scratch_folder()
{
    static bool done = false;
    if (done)
        return false;
    char pattern[] = "/tmp/tallymar-fuzz-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0)
        std::abort();
    setenv("HOME", pattern, 1);
    done = true;
    return true;
}

#endif
