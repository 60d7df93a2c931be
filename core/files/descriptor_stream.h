// A stdio stream over a file descriptor that keeps the cause of its first failed
// write, and that can hold its bytes back: none leaves before the owner says
// they may, and when its buffer must be emptied first, a decider is asked.
#ifndef TALLYMAR_CORE_DESCRIPTOR_STREAM_H
#define TALLYMAR_CORE_DESCRIPTOR_STREAM_H

#include <cstddef>
#include <cstdio>
#include <sys/types.h>

struct descriptor_stream {
    descriptor_stream() = default;
    descriptor_stream(const descriptor_stream&) = delete;
    descriptor_stream& operator=(const descriptor_stream&) = delete;
    ~descriptor_stream() { close(); }

    // A stream writing to fd, which it closes at the end when owned; false when
    // no stream could be made (an owned fd is closed then).
    bool open(int fd, bool owned);
    std::FILE* stream() const { return file; }
    // From now on the bytes wait in buffer (size bytes, the stream's own; none,
    // and every write goes at once, when size is 0) until release or drop;
    // should they have to go before that, decide(context) says whether they may
    // (true) or are dropped with every later one (false).
    void hold(char* buffer, std::size_t size, bool (*decide)(void* context), void* context);
    void release();
    void drop();
    // Flushes and closes; false when any write or the close failed.
    bool close();
    // The errno of the first failure, 0 when there was none.
    int error() const { return first_error; }

private:
    enum class gate : unsigned char { open, held, dropped };
    static ssize_t write_out(void* cookie, const char* bytes, std::size_t size);
    static int close_out(void* cookie);

    std::FILE* file = nullptr;
    int fd = -1;
    bool owned = false;
    gate state = gate::open;
    bool (*decide)(void*) = nullptr;
    void* decide_context = nullptr;
    int first_error = 0;
};

#endif
