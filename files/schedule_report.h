// The schedule file: page state, page header, payout summary, and its two menus.
#ifndef TALLYMAR_FILES_SCHEDULE_REPORT_H
#define TALLYMAR_FILES_SCHEDULE_REPORT_H

#include <cstdint>
#include <cstdio>

// Carries what a page header prints and how far the current page has got. The texts are borrowed
// pointers that must outlive the run; page_number and line_count change as pages are written, and
// line_count includes the header's own lines.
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

extern report_page schedule_page;

void prepare_report_page();
void write_page_header(std::FILE* file, int16_t page_feed, report_page& page);
void write_payout_summary(double num_payments, double total_interest, double total_principal,
                          report_page& page, std::FILE* file);
void run_schedule_menu();
void run_setup_menu();

#endif
