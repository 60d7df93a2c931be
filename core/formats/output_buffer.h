// Records put together in memory the caller provides and handed to a stream
// in large blocks, so that a record costs a few stores and no call into the stream.
#ifndef TALLYMAR_CORE_OUTPUT_BUFFER_H
#define TALLYMAR_CORE_OUTPUT_BUFFER_H

#include <cstddef>
#include <cstdio>
#include <span>

class output_buffer {
public:
    // Room one reservation guarantees: a whole record, even with the widest
    // doubles and a loans file's longest line, escaped.
    static constexpr std::size_t record_room = 32768;

    // storage must be larger than record_room; the bytes before the last
    // record_room are what collects between two writes to the stream.
    output_buffer(std::FILE* file, std::span<char> storage);
    output_buffer(const output_buffer&) = delete;
    output_buffer& operator=(const output_buffer&) = delete;

    // A place with record_room bytes free; a full block goes to the stream first.
    char* reserve()
    {
        if (used > block)
            spill();
        return data + used;
    }
    void commit(char* end) { used = static_cast<std::size_t>(end - data); }
    void put(const char* bytes, std::size_t length);

    // Everything to the stream; false once any write has fallen short.
    bool flush();
    bool failed() const { return write_failed; }

    // Holding: what is put from here on stays in memory until released, so
    // that a loan refused halfway can be taken back. A held part that fills
    // the block is dropped as it grows, and overflowed says so.
    void hold();
    void release();
    void take_back();
    bool overflowed() const { return held_overflow; }

private:
    void spill();
    void write_out(std::size_t length);

    std::FILE* file;
    char* data;
    std::size_t block;
    std::size_t used = 0;
    std::size_t mark = 0;
    bool held = false;
    bool held_overflow = false;
    bool write_failed = false;
};

// Storage for one buffer: a block of the given size between writes, and the room after it.
template <std::size_t Block> struct output_storage {
    static_assert(Block > 0, "a block between writes, then the room of a record");
    char bytes[Block + output_buffer::record_room];
};

#endif
