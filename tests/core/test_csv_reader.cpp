// The loans file's records read from a pipe that hands them over a few bytes
// at a time, so that records, quotes and line ends fall across the reads.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "core/files/csv_reader.h"
#include "csv_text.h"

namespace {

// The writing end of a pipe, fed from the text each time the reader is about to read.
struct feeder {
    // Set to -1 once closed, which both feed and outcomes check so that the descriptor is closed
    // only once.
    int write_end;
    std::string text;
    std::size_t at;
    std::size_t piece;
};

void feed(void* context)
{
    auto& f = *static_cast<feeder*>(context);
    if (f.write_end < 0)
        return;
    // With the text used up, closing the writing end is what gives the reader its end of file.
    // Left open, the next read would wait on an empty pipe forever, as nothing else writes to it.
    if (f.at == f.text.size()) {
        close(f.write_end);
        f.write_end = -1;
        return;
    }
    std::size_t n = std::min(f.piece, f.text.size() - f.at);
    // Writer and reader share one thread, so a piece larger than the free room in the pipe would
    // block here with nobody to drain it. Keep piece sizes within what a pipe holds.
    ASSERT_EQ(write(f.write_end, f.text.data() + f.at, n), static_cast<ssize_t>(n));
    f.at += n;
}

// "=" when the record as read is its fields joined by commas, none needing quotes.
std::string as_read_text(const csv_reader& reader)
{
    std::string joined;
    for (std::size_t i = 0; i < reader.fields().size(); ++i)
        joined += (i ? "," : "") + std::string(reader.fields()[i]);
    bool plain = joined.find_first_of("\"\r\n") == std::string::npos;
    // Agreement adds nothing to the outcome, so expected records need no mark. A mismatch appends
    // the text as read, which fails the comparison and shows what was given.
    return plain && joined == reader.as_read() ? "" : " (as read: " + std::string(reader.as_read()) + ")";
}

// Each outcome as "line:field|field" or "line!problem"; a record the reader
// gives as read is marked "=" when that text is its fields joined.
std::vector<std::string> outcomes(const std::string& text, std::size_t piece, bool in_full = false)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {"no pipe"};
    feeder f{ends[1], text, 0, piece};
    std::vector<std::string> got;
    {
        // The inner block ends the reader's life before the descriptor it reads from is closed
        // below.
        csv_reader reader(ends[0], feed, &f);
        if (in_full)
            reader.split_in_full();
        for (;;) {
            csv_status status = reader.next();
            if (status == csv_status::end)
                break;
            std::string line = std::to_string(reader.line());
            // A malformed record does not end the run: the loop asks for the next one, so the
            // cases also pin down where reading resumes.
            if (status == csv_status::malformed) {
                got.push_back(line + "!" + reader.problem());
                continue;
            }
            if (status == csv_status::read_error) {
                got.push_back("read error");
                break;
            }
            std::string record = line + ":";
            for (std::size_t i = 0; i < reader.fields().size(); ++i)
                record += (i ? "|" : "") + std::string(reader.fields()[i]);
            // The reader keeps fewer fields than it counts when a record is very wide: 18 fields
            // leave 16 kept, and the record ends in " of 18".
            if (reader.field_count() != reader.fields().size())
                record += " of " + std::to_string(reader.field_count());
            // Joining can rebuild the record only if no field was left out, and an empty text
            // means the reader did not offer one, so both cases are passed over.
            if (!reader.as_read().empty() && reader.field_count() == reader.fields().size())
                record += as_read_text(reader);
            got.push_back(record);
        }
    }
    close(ends[0]);
    // After a read error the loop stops before feed has reached the end of the text, so the
    // writing end may still be open.
    if (f.write_end >= 0)
        close(f.write_end);
    return got;
}

struct reader_case {
    const char* what;
    // A std::string rather than a C string, so that the case with a NUL byte keeps the bytes after
    // it; that case gives its length, 6, for the same reason.
    std::string text;
    std::vector<std::string> outcomes;
};

// Longer than the 4096 byte limit by itself, so any record holding it is past the limit.
const std::string long_cell(5000, 'x');

const reader_case reader_cases[] = {
    {"LF ends", "a,b\n1,2\n", {"1:a|b", "2:1|2"}},
    {"CR LF ends", "a,b\r\n1,2\r\n", {"1:a|b", "2:1|2"}},
    {"no end on the last line", "a\n1", {"1:a", "2:1"}},
    {"quotes doubled", "\"x,y\",\"say \"\"hi\"\"\"\n", {"1:x,y|say \"hi\""}},
    {"a line break in quotes", "\"a\nb\",c\nd,e\n", {"1:a\nb|c", "3:d|e"}},
    {"CR LF in quotes kept", "\"a\r\nb\"\r\n", {"1:a\r\nb"}},
    {"empty fields", ",,\n\"\"\n", {"1:||", "2:"}},
    {"blank lines skipped", "a\n\n\r\nb\n", {"1:a", "4:b"}},
    {"byte order mark", "\xef\xbb\xbfid,loan\n", {"1:id|loan"}},
    {"quote inside a field", "a\"b,c\nd\n",
     {"1!a quote in a field that does not begin with one", "2:d"}},
    {"text after a closing quote", "\"a\"b,\"c\nd\n", {"1!text after a closing quote"}},
    {"quoted field never closed", "a\n\"b\nc\n", {"1:a", "2!a quoted field is not closed"}},
    {"never closed, on the quote's own line", "\"a\nb\",\"c\nd\n",
     {"2!a quoted field is not closed"}},
    {"never closed, the rest past the limit", "a\n\"b," + long_cell + "\nc\nd\n",
     {"1:a", "2!a quoted field is not closed"}},
    {"never closed past the limit, on the quote's own line", "\"a\nb\",\"" + long_cell + "\nc\n",
     {"2!a quoted field is not closed"}},
    {"a NUL byte", std::string("a\0b\nc\n", 6), {"1!a NUL byte", "2:c"}},
    {"a line too long", long_cell + "\nz\n", {"1!a line longer than 4096 bytes", "2:z"}},
    {"too long, with a quoted line break", "\"" + long_cell + "\ny\"\nz\n",
     {"1!a line longer than 4096 bytes", "3:z"}},
    {"just within the limit", std::string(4096, 'q') + "\nz\n",
     {"1:" + std::string(4096, 'q'), "2:z"}},
    {"just within the limit, the CR of CR LF not counted", std::string(4096, 'q') + "\r\nz\r\n",
     {"1:" + std::string(4096, 'q'), "2:z"}},
    {"just within the limit, a CR at the end", "z\n" + std::string(4096, 'q') + "\r",
     {"1:z", "2:" + std::string(4096, 'q')}},
    {"just past the limit with CR LF", std::string(4097, 'q') + "\r\nz\r\n",
     {"1!a line longer than 4096 bytes", "2:z"}},
    {"more fields than kept", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\n",
     {"1:1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16 of 18"}},
    {"nothing", "", {}},
};

} // namespace

TEST(csv_reader, records_whatever_the_reads_hand_over)
{
    // One byte a read puts a boundary between every two bytes, while 100000 hands over each text
    // whole. The outcomes must not depend on which it is.
    for (const reader_case& c : reader_cases)
        for (std::size_t piece : {1ul, 2ul, 3ul, 7ul, 64ul, 100000ul})
            EXPECT_EQ(outcomes(c.text, piece), c.outcomes) << c.what << ", " << piece << " bytes a read";
}

TEST(csv_reader, many_blocks_of_records)
{
    // Far more than one block, with quoted records cut by the block's end wherever they fall.
    std::string text;
    std::vector<std::string> expected;
    long line = 1;
    for (int i = 0; i < 6000; ++i) {
        std::string name = "n" + std::to_string(i) + (i % 7 == 0 ? "\nx" : "") +
                           (i % 5 == 0 ? "\"\"q" : "");
        text += std::to_string(i) + ",\"" + name + "\"\n";
        std::string unquoted = name;
        // A name holds at most one doubled quote, and replacing it leaves a single one, so the
        // search then finds nothing and the loop ends.
        for (std::size_t at; (at = unquoted.find("\"\"")) != std::string::npos;)
            unquoted.replace(at, 2, "\"");
        expected.push_back(std::to_string(line) + ":" + std::to_string(i) + "|" + unquoted);
        // Must match the line break rule above, or every later expected line number would be off.
        line += i % 7 == 0 ? 2 : 1;
    }
    EXPECT_EQ(outcomes(text, 65536), expected);
    EXPECT_EQ(outcomes(text, 4093), expected);
}

TEST(csv_reader, the_quick_split_of_a_record_without_quotes_is_the_full_one)
{
    std::string text = random_csv_text(40000, 3000);
    for (std::size_t piece : {5ul, 4093ul, 30000ul}) {
        std::vector<std::string> quick = outcomes(text, piece);
        EXPECT_EQ(quick, outcomes(text, piece, true)) << piece << " bytes a read";
        // Two runs that both stopped early would still agree, so the number of outcomes is checked
        // as well.
        EXPECT_GT(quick.size(), 3000u);
    }
}

TEST(csv_reader, only_a_record_without_quotes_or_crs_is_given_as_read)
{
    // The first record ends in CR LF and is still given as read, without its line end; the CR that
    // rules out the third stands inside a field. The last has no line end at all.
    const std::string text = "a, b,\r\n\"a\",b\na\rb,c\n7,,8";
    const char* as_read[] = {"a, b,", "", "", "7,,8"};
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The whole text goes in before any reading, which works because it is short enough for the
    // pipe to hold. Closing the writing end then lets the reader finish the last record, so no
    // feeder is needed.
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    csv_reader reader(ends[0]);
    for (const char* expected : as_read) {
        ASSERT_EQ(reader.next(), csv_status::record);
        EXPECT_EQ(reader.as_read(), expected) << reader.line();
    }
    EXPECT_EQ(reader.next(), csv_status::end);
    close(ends[0]);
}

TEST(csv_reader, a_read_error_is_reported_with_its_cause)
{
    // No open descriptor has the number -1, so the first read fails with EBADF without any setup.
    csv_reader reader(-1);
    EXPECT_EQ(reader.next(), csv_status::read_error);
    EXPECT_EQ(reader.error(), EBADF);
}
