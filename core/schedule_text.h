// The schedule file's text: page headers, payment rows, year breaks and the
// payout summary, each line ending in CR LF, pages separated by a page feed.
#ifndef TALLYMAR_CORE_SCHEDULE_TEXT_H
#define TALLYMAR_CORE_SCHEDULE_TEXT_H

#include <cstdint>
#include <cstdio>

#include "core/amortization.h"
#include "core/loan_record.h"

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

void write_page_header(std::FILE* file, bool page_feed, report_page& page);

// The figures of the payout summary.
struct payout_summary {
    double payments;
    double total_interest;
    double total_principal;
    double total_cost() const { return total_principal + total_interest; }
};

// Writes the summary lines and everything still buffered.
void write_payout_summary(const payout_summary& summary, report_page& page, std::FILE* file);

// The text of a schedule as a sink of the engine: rows, year breaks and page headers.
struct schedule_text {
    report_page page;
    std::FILE* file;
};
schedule_sink text_sink(schedule_text& text);

// The file's lines go through one buffer, written out in large blocks; false
// when the stream took fewer bytes than it was given.
bool flush_schedule_text();
// Drops what is buffered, for a file that is being abandoned.
void discard_schedule_text();

#endif
