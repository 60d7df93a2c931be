// The schedule file's text: page headers, payment rows, year breaks and the
// payout summary, each line ending in CR LF, pages separated by a page feed.
#ifndef TALLYMAR_CORE_SCHEDULE_TEXT_H
#define TALLYMAR_CORE_SCHEDULE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/loan/amortization.h"
#include "core/loan/loan_record.h"

struct report_page {
    const char* title;
    const char* version;
    int16_t lines_per_page;
    int16_t page_number;
    int16_t line_count;
    double loan_size;
    double payment_size;
    double interest_rate;
    double compounding;
    const char* interval_text;
    const char* start_date_text;
};

// The first page's state for the loan record; the page refers to the record's texts.
report_page first_report_page(const loan_profile& loan);

// The figures of the payout summary.
struct payout_summary {
    double payments;
    double total_interest;
    double total_principal;
    double total_cost() const { return total_principal + total_interest; }
};

// The text of a schedule, a sink of the engine: its page, its stream, and the
// buffer its lines go through, written out in large blocks. It is large: the
// caller gives it room on its stack or statically, and no row allocates. After
// a run has ended, page and file may be set again for another run.
struct schedule_text {
    schedule_text(const report_page& first_page, std::FILE* stream)
        : page(first_page), file(stream)
    {
    }
    schedule_text(const schedule_text&) = delete;
    schedule_text& operator=(const schedule_text&) = delete;

    report_page page;
    std::FILE* file;
    // The buffer goes out once it holds this many bytes: a file takes the most at
    // a time, a stream that should hold little memory less.
    std::size_t flush_at = buffer_size;

    // The rest is the text's own, read and written only by schedule_text.cpp.
    static constexpr std::size_t buffer_size = 128 * 1024;
    // Room that one reservation guarantees: a whole row or header, even with the widest doubles.
    static constexpr std::size_t line_room = 4096;
    // The payment is the same on every row but the last: its text is kept, not made again.
    struct kept_amount {
        std::uint64_t bits;
        char text[10];
        bool kept;
    };
    // Row numbers count up by one: the text of the row before is kept and its last
    // digit stepped, unless that carries.
    struct kept_number {
        int number;
        char text[5];
        bool kept;
    };
    // A page header after its page line is the same on every page of a run: made
    // at the run's first header and kept for the others.
    struct kept_header {
        std::size_t size;
        bool kept;
        char text[line_room];
    };
    std::size_t used = 0; // the bytes of buffer not yet written out
    kept_amount kept_payment{};
    kept_number kept_row_number{};
    kept_header kept_header_rest{};
    char buffer[buffer_size + line_room]; // only its first used bytes count
};

// Begin writes the first page header; end writes out what is buffered when the
// run closed and drops it when the run was refused.
schedule_sink text_sink(schedule_text& text);

void write_page_header(schedule_text& text, bool page_feed);
// Writes the summary lines, then everything still buffered.
void write_payout_summary(schedule_text& text, const payout_summary& summary);

#endif
