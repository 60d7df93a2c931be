// The schedule file's output buffer and its printf-exact number formats.
#include "files/schedule_writer.h"

#include <charconv>
#include <cstring>

// Collects the schedule's bytes in one static buffer and passes them to the stream in large
// blocks. A caller reserves a place, lets the put functions advance a pointer through it, and
// commits the end; text that is not committed is overwritten by the next reservation. The put
// functions check no bounds and add no terminator, so one reservation must not take more than
// SCHEDULE_ROOM bytes.
static const std::size_t buffer_size = 128 * 1024;
// The largest double has 309 digits before the point; with a sign, the point and two decimals that
// makes 313 characters, so to_chars has room for any finite value.
static const int number_room = 330;

// The extra room lies past the flush threshold, so a reservation made with used exactly at
// buffer_size still has its full 4096 bytes.
static char buffer[buffer_size + SCHEDULE_ROOM];
static std::size_t used = 0;
static std::FILE* buffered_file = nullptr;

char* schedule_reserve(std::FILE* file)
{
    if (file != buffered_file) {
        // Must come before the change of buffered_file, or the old file's bytes would go to the
        // new one.
        schedule_flush();
        buffered_file = file;
    }
    if (used > buffer_size)
        schedule_flush();
    return buffer + used;
}

void schedule_commit(char* end) { used = static_cast<std::size_t>(end - buffer); }

int schedule_flush()
{
    if (used == 0 || !buffered_file) {
        used = 0;
        return 1;
    }
    std::size_t written = std::fwrite(buffer, 1, used, buffered_file);
    int ok = written == used;
    // Reset even after a short write: the bytes are dropped, not tried again, and the return value
    // reports the loss.
    used = 0;
    return ok;
}

// Right-aligns the length bytes just written at at within width.
static char* align_right(char* at, std::size_t length, int width)
{
    // The width is a minimum, so longer text is kept whole and pushes later columns right. "7.50"
    // in width 10 moves by 6 places; source and target can overlap, hence memmove.
    if (width > 0 && length < static_cast<std::size_t>(width)) {
        std::size_t pad = static_cast<std::size_t>(width) - length;
        std::memmove(at + pad, at, length);
        std::memset(at, ' ', pad);
        return at + width;
    }
    return at + length;
}

// to_chars gives the exactly rounded decimal, ties to even, as glibc's printf does.
char* put_fixed(char* at, double value, int width)
{
    std::to_chars_result r = std::to_chars(at, at + number_room, value, std::chars_format::fixed, 2);
    return align_right(at, static_cast<std::size_t>(r.ptr - at), width);
}

char* put_int(char* at, int value, int width)
{
    std::to_chars_result r = std::to_chars(at, at + number_room, value);
    return align_right(at, static_cast<std::size_t>(r.ptr - at), width);
}

char* put_text(char* at, const char* text)
{
    std::size_t n = std::strlen(text);
    std::memcpy(at, text, n);
    return at + n;
}

char* put_padded(char* at, const char* text, int width)
{
    std::size_t n = std::strlen(text);
    std::memcpy(at, text, n);
    return align_right(at, n, width);
}

char* put_repeated(char* at, char c, int count)
{
    if (count <= 0)
        return at;
    std::memset(at, c, static_cast<std::size_t>(count));
    return at + count;
}

char* put_line_end(char* at)
{
    at[0] = '\r';
    at[1] = '\n';
    return at + 2;
}
