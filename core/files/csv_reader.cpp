// The records of a CSV input, found a block at a time and split in place.
#include "core/files/csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);
// What split finds on a line with nothing on it.
constexpr csv_status blank = static_cast<csv_status>(-1);
constexpr char too_long[] = "a line longer than 4096 bytes";
constexpr char open_quote[] = "a quoted field is not closed";
static_assert(csv_reader::record_limit == 4096, "the limit the message names");

} // namespace

csv_reader::csv_reader(int input, void (*before_wait)(void*), void* context)
    : fd(input), wait_hook(before_wait), wait_context(context)
{
}

std::span<const std::string_view> csv_reader::fields() const
{
    return {views, count < field_limit ? count : field_limit};
}

// Moves what is left to the front and reads more after it; false on a read error.
bool csv_reader::fill()
{
    if (begin > 0) {
        std::memmove(data, data + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    if (wait_hook)
        wait_hook(wait_context);
    for (;;) {
        ssize_t n = read(fd, data + end, sizeof data - end);
        if (n > 0) {
            end += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            at_eof = true;
            return true;
        }
        if (errno != EINTR) {
            read_errno = errno;
            return false;
        }
    }
}

// The LF that ends the record from from, outside quotes: a quote opens a
// quoted field only where a field begins, and two quotes in one stand for
// one; scan carries the state on from a part already scanned.
std::size_t csv_reader::find_end(std::size_t from, record_scan& scan) const
{
    scan.no_quote = false;
    const char* p = data + from;
    const char* stop = data + end;
    if (!scan.quoted && !scan.closing) {
        // The usual record: no quote before its line's end.
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
        const char* line_end = lf ? static_cast<const char*>(lf) : stop;
        if (!std::memchr(p, '"', static_cast<std::size_t>(line_end - p))) {
            scan.no_quote = true;
            return lf ? static_cast<std::size_t>(line_end - data) : none;
        }
    }
    for (; p < stop; ++p) {
        char c = *p;
        if (scan.quoted) {
            if (c == '"') {
                scan.quoted = false;
                scan.closing = true;
            } else if (c == '\n') {
                ++scan.newlines;
            }
            continue;
        }
        if (scan.closing && c == '"') {
            scan.quoted = true;
            scan.closing = false;
            continue;
        }
        scan.closing = false;
        if (c == '\n')
            return static_cast<std::size_t>(p - data);
        if (c == '"' && scan.field_start) {
            scan.quoted = true;
            scan.quote_line = scan.newlines;
        }
        scan.field_start = c == ',';
    }
    return none;
}

// A quote that the input's end found open, past the limit, is the fault, named on its own line.
void csv_reader::name_open_quote(const record_scan& scan)
{
    record_line += scan.quote_line;
    why = open_quote;
}

// Passes over the rest of a record too long to keep; false on a read error.
bool csv_reader::skip_rest()
{
    record_scan scan;
    for (;;) {
        std::size_t at = find_end(begin, scan);
        if (at != none) {
            begin = at + 1;
            next_line += scan.newlines + 1;
            return true;
        }
        begin = end;
        if (at_eof) {
            next_line += scan.newlines;
            if (scan.quoted)
                name_open_quote(scan);
            return true;
        }
        if (!fill())
            return false;
    }
}

void csv_reader::add_field(const char* text, std::size_t length)
{
    if (count < field_limit)
        views[count] = {text, length};
    ++count;
}

// A record without quotes: its fields lie between its commas.
csv_status csv_reader::split_plain(std::size_t from, std::size_t to)
{
    const char* p = data + from;
    const char* stop = data + to;
    if (!std::memchr(p, '\r', static_cast<std::size_t>(stop - p)))
        plain_record = {p, to - from};
    for (;;) {
        const void* comma = std::memchr(p, ',', static_cast<std::size_t>(stop - p));
        const char* field_end = comma ? static_cast<const char*>(comma) : stop;
        add_field(p, static_cast<std::size_t>(field_end - p));
        if (!comma)
            return csv_status::record;
        p = field_end + 1;
    }
}

// The fields of the record in data[from, to), unquoted in place.
csv_status csv_reader::split(std::size_t from, std::size_t to, bool no_quote)
{
    plain_record = {};
    if (first) {
        first = false;
        // The byte order mark some spreadsheets put before UTF-8 text.
        if (to - from >= 3 && std::memcmp(data + from, "\xef\xbb\xbf", 3) == 0)
            from += 3;
    }
    if (to > from && data[to - 1] == '\r')
        --to;
    if (to == from)
        return blank;
    if (std::memchr(data + from, '\0', to - from)) {
        why = "a NUL byte";
        return csv_status::malformed;
    }
    count = 0;
    if (no_quote && quick)
        return split_plain(from, to);
    std::size_t i = from;
    for (;;) {
        if (i < to && data[i] == '"') {
            std::size_t start = i;
            std::size_t w = i;
            ++i;
            for (;;) {
                if (i >= to) {
                    record_line += static_cast<long>(std::count(data + from, data + start, '\n'));
                    why = open_quote;
                    return csv_status::malformed;
                }
                if (data[i] == '"') {
                    if (i + 1 < to && data[i + 1] == '"') {
                        data[w++] = '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                data[w++] = data[i++];
            }
            add_field(data + start, w - start);
            if (i == to)
                return csv_status::record;
            if (data[i] != ',') {
                why = "text after a closing quote";
                return csv_status::malformed;
            }
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < to && data[i] != ',') {
            if (data[i] == '"') {
                why = "a quote in a field that does not begin with one";
                return csv_status::malformed;
            }
            ++i;
        }
        add_field(data + start, i - start);
        if (i == to)
            return csv_status::record;
        ++i;
    }
}

csv_status csv_reader::next()
{
    for (;;) {
        record_scan scan;
        std::size_t at = find_end(begin, scan);
        if (at == none && !at_eof) {
            // One more byte may be the CR before the LF still to come.
            if (end - begin > record_limit + 1) {
                record_line = next_line;
                why = too_long;
                return skip_rest() ? csv_status::malformed : csv_status::read_error;
            }
            if (!fill())
                return csv_status::read_error;
            continue;
        }
        if (at == none && begin == end)
            return csv_status::end;
        // The last record may end without a line end.
        std::size_t to = at == none ? end : at;
        record_line = next_line;
        next_line += scan.newlines + 1;
        std::size_t from = begin;
        begin = at == none ? end : at + 1;
        std::size_t length = to - from;
        if (length > 0 && data[to - 1] == '\r')
            --length;
        if (length > record_limit) {
            if (at == none && scan.quoted)
                name_open_quote(scan);
            else
                why = too_long;
            return csv_status::malformed;
        }
        csv_status status = split(from, to, scan.no_quote);
        if (status != blank)
            return status;
    }
}
