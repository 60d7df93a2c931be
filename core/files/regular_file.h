// Opening a file to read only when it is a regular file: a FIFO would hold the
// open, a terminal would hand over the user's keys and a device may never end.
#ifndef TALLYMAR_CORE_REGULAR_FILE_H
#define TALLYMAR_CORE_REGULAR_FILE_H

#include <cstdio>

// The regular file name (a symlink is followed) opened to read, never waiting
// on the name; nullptr for anything else, with errno EISDIR for a folder.
std::FILE* open_regular_file(const char* name);

#endif
