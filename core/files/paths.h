// File names: whether one is taken, and its folder and base name.
#ifndef TALLYMAR_CORE_PATHS_H
#define TALLYMAR_CORE_PATHS_H

#include <cstddef>
#include <cstdint>

enum : int { PATH_SIZE = 82, LONG_PATH_SIZE = 4096 };

// True when anything has the name, even one that cannot be read or a symlink to nothing.
bool file_exists(const char* name);
int16_t path_basename(const char* path, char* out, std::size_t out_size);
void path_dirname(const char* path, char* out, std::size_t out_size);
// The directory of the running program, from argument 0 or the system.
void program_directory(const char* argv0, char* out, std::size_t out_size);

#endif
