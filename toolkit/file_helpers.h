// Files: the overwrite question, the configuration search, paths.
#ifndef TALLYMAR_TOOLKIT_FILE_HELPERS_H
#define TALLYMAR_TOOLKIT_FILE_HELPERS_H

#include <cstdint>
#include <cstdio>

enum : int { PATH_SIZE = 82, LONG_PATH_SIZE = 4096 };

// A file being written: the bytes go to a temporary file in the same folder,
// which replaces the named file only when all of it was written and closed,
// so a failed write never costs what was there before.
struct output_file {
    std::FILE* stream;
    char final_name[LONG_PATH_SIZE];
    char temp_name[LONG_PATH_SIZE];
};

// Opens name for writing after asking before an existing file is replaced;
// 0 when the user declines or the file cannot be created.
int open_for_write_confirmed(const char* name, const char* mode, output_file* out);
// Opens name for writing without a question.
int open_output_file(const char* name, output_file* out);
// Closes the file and puts it in place; 0 when any write, the close or the rename failed.
int finish_output_file(output_file* out);
// Closes and removes an unfinished file; the named file stays as it was.
void abandon_output_file(output_file* out);

std::FILE* open_config_file(const char* name, const char* mode, const char* directory);
int file_exists(const char* name);
int16_t path_basename(const char* path, char* out, std::size_t out_size);
void path_dirname(const char* path, char* out, std::size_t out_size);
// The directory of the running program, from argument 0 or the system.
void program_directory(const char* argv0, char* out, std::size_t out_size);

#endif
