// One block of records between writes to the stream, and the part of it held back.
#include "core/formats/output_buffer.h"

#include <algorithm>
#include <cstring>

output_buffer::output_buffer(std::FILE* stream, std::span<char> storage)
    : file(stream), data(storage.data()), block(storage.size() - record_room)
{
}

void output_buffer::write_out(std::size_t length)
{
    if (length == 0 || write_failed)
        return;
    if (!file || std::fwrite(data, 1, length, file) != length)
        write_failed = true;
}

void output_buffer::spill()
{
    if (!held) {
        write_out(used);
        used = 0;
        return;
    }
    // What came before the held part goes; the held part moves to the front.
    write_out(mark);
    std::memmove(data, data + mark, used - mark);
    used -= mark;
    mark = 0;
    if (used > block) {
        used = 0;
        held_overflow = true;
    }
}

void output_buffer::put(const char* bytes, std::size_t length)
{
    while (length > 0) {
        std::size_t part = std::min(length, record_room);
        char* at = reserve();
        std::memcpy(at, bytes, part);
        commit(at + part);
        bytes += part;
        length -= part;
    }
}

bool output_buffer::flush()
{
    write_out(used);
    used = 0;
    mark = 0;
    held = false;
    if (file && std::fflush(file) != 0)
        write_failed = true;
    return !write_failed;
}

void output_buffer::hold()
{
    mark = used;
    held = true;
    held_overflow = false;
}

void output_buffer::release() { held = false; }

void output_buffer::take_back()
{
    used = mark;
    held = false;
    held_overflow = false;
}
