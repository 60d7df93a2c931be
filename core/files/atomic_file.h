// Writing where a name points, as a shell's '>' would, and replacing a file
// whole or not at all. A name that is, or leads through links to, a regular
// file: the bytes go to a file without a name in that file's own folder (where
// its file system has such files), which takes the name only when all of it was
// written and closed, so a failed write never costs what was there before and a
// program stopped on the way leaves nothing; a link stays a link. A file with
// other hard links is written in place instead, once the whole new content is
// ready, so that every link sees it. A pipe, a FIFO with a reader, a terminal
// or another character device is written through, never replaced or removed.
#ifndef TALLYMAR_CORE_ATOMIC_FILE_H
#define TALLYMAR_CORE_ATOMIC_FILE_H

#include <cstddef>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>

#include "core/files/descriptor_stream.h"
#include "core/files/paths.h"

struct atomic_file {
    // How the bytes for a target that is written through wait for commit.
    enum class through : unsigned char {
        staged,      // in a temporary file, copied into it by commit
        handed_over, // not at all: the caller takes the descriptor and writes into it
    };

    atomic_file() = default;
    atomic_file(const atomic_file&) = delete;
    atomic_file& operator=(const atomic_file&) = delete;
    ~atomic_file() { abandon(); }

    // Finds what the name points to and makes the file the bytes go to until
    // commit; false, with error() the cause, when it may not be written (a FIFO
    // without a reader, a socket, a folder, a block device, a file the user may
    // not write, a folder where no file may be made).
    bool open(const char* name, through how = through::staged);
    // Null for a target handed over.
    std::FILE* stream() const { return out.stream(); }
    // The descriptor of a target written through and handed over, now the
    // caller's; -1 for a file.
    int take_descriptor();
    // Puts the bytes in place. A replaced file keeps its mode without set-id
    // bits, and its owner and group where the user may set them. False, with
    // error() the cause, when any write, the close or the rename failed.
    bool commit();
    // Drops the unfinished bytes; the named file stays as it was.
    void abandon();
    // The errno of the last failure.
    int error() const { return cause; }

private:
    enum class kind : unsigned char {
        none,
        new_file, // nothing had the name: a file is made
        replaced, // a regular file, replaced by the new one under its name
        in_place, // a regular file with other links, or none, written into
        through,  // a pipe, FIFO, terminal or device, written into
    };
    enum class staging : unsigned char {
        unnamed, // made without a name in the target's folder, given one just before the rename
        copied,  // kept in a temporary file elsewhere, copied to the target at the end
    };
    bool refuse(int error);
    void keep_identity(const struct stat& file);
    bool open_regular(int fd, const struct stat& opened, bool through_link);
    bool open_through(int fd, through how);
    bool end_of_links(const char* name);
    bool stage(kind what);
    bool stage_elsewhere();
    void keep_owner(int fd) const;
    bool settle_identity(int fd) const;
    bool link_in_place();
    bool copy_in_place();
    bool write_in_place();

    descriptor_stream out;
    int staged = -1; // the staging file, read back or linked at the end
    int target = -1; // the file written in place, or the target written through
    int folder = -1; // the target's folder, where the temporary name is made, renamed and removed
    std::size_t leaf = 0; // where the target's own name starts in final_name
    kind what = kind::none;
    staging where = staging::unnamed;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    int cause = 0;
    // Left unwritten until open and stage set them, the only ways to their use: a file
    // that is never opened, or names far shorter than these, touch none of their pages.
    char final_name[LONG_PATH_SIZE];
    char temp_name[LONG_PATH_SIZE]; // in folder
};

#endif
