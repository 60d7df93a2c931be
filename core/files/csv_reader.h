// Comma-separated records (RFC 4180) read from a file descriptor a block at
// a time, so that memory does not grow with the input: fields in quotes with
// their quotes doubled, lines ending in LF or CR LF, blank lines skipped.
#ifndef TALLYMAR_CORE_CSV_READER_H
#define TALLYMAR_CORE_CSV_READER_H

#include <cstddef>
#include <span>
#include <string_view>

enum class csv_status {
    record,     // fields() holds the next record
    end,        // the input is used up
    malformed,  // the record at line() is not CSV; problem() says why; reading goes on after it
    read_error, // the input could not be read; error() holds errno
};

class csv_reader {
public:
    // The longest record, in bytes as they stand in the input, the CR of a CR LF end not counted.
    static constexpr std::size_t record_limit = 4096;
    // Fields beyond this many are counted but not kept.
    static constexpr std::size_t field_limit = 16;

    // before_wait, when given, is called before each read of the input, which may wait for it.
    explicit csv_reader(int fd, void (*before_wait)(void*) = nullptr, void* context = nullptr);
    csv_reader(const csv_reader&) = delete;
    csv_reader& operator=(const csv_reader&) = delete;

    csv_status next();
    // The record's fields, valid until the next call; field_count() may exceed what is kept.
    std::span<const std::string_view> fields() const;
    std::size_t field_count() const { return count; }
    // The record's bytes, when its fields are those bytes cut at their commas
    // and none holds a quote, CR or LF: what a writer may copy whole. Else empty.
    std::string_view as_read() const { return plain_record; }
    // Every record split by the quoted fields' rules, as the quick split of a
    // record without quotes must match (the plain twin, for tests).
    void split_in_full() { quick = false; }
    // The line the record last read (or found malformed) begins on, from 1.
    long line() const { return record_line; }
    const char* problem() const { return why; }
    int error() const { return read_errno; }

private:
    struct record_scan {
        bool quoted = false;
        bool closing = false; // a quote just ended a quoted part, or begins a doubled one
        bool field_start = true;
        long newlines = 0;    // in quoted fields
        long quote_line = 0;  // the newlines before the quote last opened
        bool no_quote = false; // the record holds no quote at all
    };
    bool fill();
    std::size_t find_end(std::size_t from, record_scan& scan) const;
    bool skip_rest();
    void name_open_quote(const record_scan& scan);
    csv_status split(std::size_t from, std::size_t to, bool no_quote);
    csv_status split_plain(std::size_t from, std::size_t to);
    void add_field(const char* text, std::size_t length);

    int fd;
    void (*wait_hook)(void*);
    void* wait_context;
    // Many records a read; the one cut at the block's end moves up to the front.
    char data[16 * record_limit];
    std::size_t begin = 0;
    std::size_t end = 0;
    bool at_eof = false;
    bool first = true;
    bool quick = true;
    long next_line = 1;
    long record_line = 0;
    std::string_view views[field_limit];
    std::size_t count = 0;
    std::string_view plain_record;
    const char* why = "";
    int read_errno = 0;
};

#endif
