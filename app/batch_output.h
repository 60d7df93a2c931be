// Where the command line's schedule goes, as a shell's '>' would put it:
// standard output, or a pipe, FIFO, terminal or device that a name leads to,
// gets the bytes as they come once the run is known to close; a regular file is
// replaced whole once written. A refused run leaves either as it was.
#ifndef TALLYMAR_APP_BATCH_OUTPUT_H
#define TALLYMAR_APP_BATCH_OUTPUT_H

#include <cstdio>

#include "core/files/atomic_file.h"
#include "core/files/descriptor_stream.h"

struct batch_output {
    batch_output() = default;
    // Whatever was not committed never reaches the target.
    ~batch_output() { refuse(); }
    batch_output(const batch_output&) = delete;
    batch_output& operator=(const batch_output&) = delete;

    // The name's target (standard output for null or "-") looked at and made
    // ready before anything is written; false, with error() the cause, when it
    // may not be written.
    bool open(const char* name);
    std::FILE* stream() const { return streamed ? through.stream() : file.stream(); }
    // The bytes reach a terminal, which would obey control characters.
    bool to_terminal() const { return terminal; }
    // The bytes go out as they come, through a stream, rather than to a file.
    bool streamed_out() const { return streamed; }
    // A streamed output lets nothing go until allow or refuse; should its bytes
    // have to go before, closes(context) says whether the run will close. With
    // buffered false they come in chunks that the writer keeps itself.
    void hold_until(bool (*closes)(void* context), void* context, bool buffered);
    void allow();
    // The run was refused: nothing reaches the target.
    void refuse();
    // The last bytes in place; false, with error() the cause, when any write failed.
    bool commit();
    int error() const { return cause; }
    // The name as messages give it; null for standard output.
    const char* shown_name() const { return name_given; }

private:
    atomic_file file;
    descriptor_stream through;
    bool streamed = false;
    bool terminal = false;
    int cause = 0;
    const char* name_given = nullptr;
public:
    // What a streamed picture holds back while the run may yet be refused: a
    // larger one goes out once a look ahead finds the run closes.
    static constexpr std::size_t held_size = 32 * 1024;

private:
    char held[held_size];
};

#endif
