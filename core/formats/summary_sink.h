// A schedule as one record: its payments, its regular and last payment, the
// days of its first and last payment, what it pays in all, and what the
// additional principal saves; as CSV or as a JSON Lines object. The figures
// are those of the JSON document's "summary" and "without_additional".
#ifndef TALLYMAR_CORE_SUMMARY_SINK_H
#define TALLYMAR_CORE_SUMMARY_SINK_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/formats/json_sink.h"
#include "core/formats/output_buffer.h"
#include "core/formats/schedule_text.h"
#include "core/loan/amortization.h"

inline constexpr char summary_header[] =
    "payments,regular_payment,last_payment,first_payment_date,last_payment_date,total_paid,"
    "principal,interest,payments_without_additional,interest_without_additional,"
    "interest_saved,payments_saved";

struct summary_schedule {
    output_buffer* out;
    bool json;             // a JSON Lines object, else a CSV record
    bool header;           // a CSV record after its header
    bool with_id;          // a loans file's loan: its id first, a message last
    std::string_view id;
    bool rows_seen = false;
    bool regular_seen = false;
    double regular_payment = 0;
    double last_payment = 0;
    // The first and last row's days, each as the number summary_row makes of it.
    std::int64_t first_day = 0;
    std::int64_t last_day = 0;
};
// Takes the rows' payments and days; the record comes at finish_summary.
schedule_sink summary_sink(summary_schedule& summary);

// The record of a closed run, with the same loan run without its additional principal.
void finish_summary(summary_schedule& summary, const payout_summary& totals,
                    const plain_run& plain);

// Many loans' CSV header: the id, the summary's columns, and a refusal's message.
void put_many_summary_header(output_buffer& out);
// A loan of many that gives no summary: its id, the columns empty, and why.
void put_refused_summary_csv(output_buffer& out, std::string_view id, std::string_view message);

#endif
