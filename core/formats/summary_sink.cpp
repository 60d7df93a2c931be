// A schedule's summary record, put together in the output's block once its run has closed.
#include "core/formats/summary_sink.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/formats/csv_sink.h"
#include "core/loan/calendar.h"
#include "core/text/number_format.h"

namespace {

// Gathers from a schedule's rows the few values its one-record summary needs, then writes that
// record once the run is over. The run's begin clears the two seen flags, and each row updates the
// days and payments in the caller's summary_schedule. finish_summary has to follow the run, as it
// joins that state with the run's totals and the comparison run. The flags, not the stored values,
// decide whether a day or payment is written, so stale values may stay behind them.
void begin_summary(void* context)
{
    auto& summary = *static_cast<summary_schedule*>(context);
    summary.rows_seen = false;
    summary.regular_seen = false;
}

// A day as one number, made of the row's fields one by one: the engine may have
// just stored them one by one, and a wider load of them would wait for every store.
std::int64_t day_key(const civil_date& day)
{
    // Month and day fit in 4 and 5 bits, so the parts never overlap: 2024-03-15 gives 1036288 + 96
    // + 15 = 1036399.
    return std::int64_t{day.year} * 512 + day.month * 32 + day.day;
}

// Undoes day_key by shift and mask: 1036399 gives back 2024, 3 and 15.
civil_date day_of_key(std::int64_t key)
{
    return {static_cast<int>(key >> 9), static_cast<int>(key >> 5 & 15),
            static_cast<int>(key & 31)};
}

void summary_row(void* context, const schedule_row& r)
{
    auto& summary = *static_cast<summary_schedule*>(context);
    const std::int64_t day = day_key(r.paid_on);
    if (!summary.rows_seen)
        summary.first_day = day;
    summary.rows_seen = true;
    summary.last_day = day;
    // An additional row counts for the days above but not for the payments, where its extra amount
    // would pass for the last payment.
    if (r.additional)
        return;
    // The payment moved as its bits (x87 rule 6 in CMakeLists.txt).
    if (!summary.regular_seen)
        std::memcpy(&summary.regular_payment, &r.payment, sizeof(double));
    summary.regular_seen = true;
    // Each regular row overwrites this, so the closing payment remains, which the engine may have
    // cut to the balance.
    std::memcpy(&summary.last_payment, &r.payment, sizeof(double));
}

// The record waits for finish_summary, which has the totals.
void end_summary(void*, bool) {}

// An amount with two decimals; nothing for a figure that has no number.
char* put_csv_amount(char* p, double value)
{
    *p++ = ',';
    // The comma is already out, so a NaN or infinite figure leaves an empty field and later
    // columns keep their place.
    return std::isfinite(value) ? put_fixed(p, value, 0) : p;
}

char* put_csv_count(char* p, double value)
{
    *p++ = ',';
    return std::isfinite(value) ? put_shortest_number(p, value) : p;
}

char* put_day(char* p, bool seen, std::int64_t day)
{
    if (!seen)
        return put_literal(p, "null");
    *p++ = '"';
    p = put_iso_date(p, day_of_key(day));
    *p++ = '"';
    return p;
}

// The fields follow summary_header's order by hand; a column changed there must be changed here
// too.
char* put_csv_record(char* p, const summary_schedule& summary, const payout_summary& totals,
                     const plain_run& plain)
{
    if (summary.header) {
        p = put_literal(p, summary_header);
        *p++ = '\n';
    }
    if (summary.with_id) {
        p = put_csv_field(p, summary.id.data(), summary.id.size());
        *p++ = ',';
    }
    p = put_shortest_number(p, totals.payments);
    p = summary.regular_seen ? put_csv_amount(p, summary.regular_payment) : put_literal(p, ",");
    p = summary.regular_seen ? put_csv_amount(p, summary.last_payment) : put_literal(p, ",");
    *p++ = ',';
    if (summary.rows_seen)
        p = put_iso_date(p, day_of_key(summary.first_day));
    *p++ = ',';
    if (summary.rows_seen)
        p = put_iso_date(p, day_of_key(summary.last_day));
    p = put_csv_amount(p, totals.total_cost());
    p = put_csv_amount(p, totals.total_principal);
    p = put_csv_amount(p, totals.total_interest);
    if (plain.present && plain.problem == loan_problem::none) {
        p = put_csv_count(p, plain.payments);
        p = put_csv_amount(p, plain.total_interest);
        // Both totals go through shown_amount before the subtraction, not the difference after it.
        p = put_csv_amount(p, shown_amount(plain.total_interest) -
                                  shown_amount(totals.total_interest));
        p = put_csv_count(p, plain.payments - totals.payments);
    } else {
        // One comma for each of the four fields written above.
        p = put_literal(p, ",,,,");
    }
    // The message column stays empty for a loan that has a summary.
    if (summary.with_id)
        *p++ = ',';
    *p++ = '\n';
    return p;
}

char* put_json_record(char* p, const summary_schedule& summary, const payout_summary& totals,
                      const plain_run& plain)
{
    *p++ = '{';
    if (summary.with_id) {
        p = put_json_key(p, "id", true);
        p = put_json_string(p, summary.id.data(), summary.id.size());
    }
    // Payments come first in the object only when no id precedes them.
    p = put_json_count(p, "payments", totals.payments, !summary.with_id);
    if (summary.regular_seen) {
        p = put_json_amount(p, "regular_payment", summary.regular_payment);
        p = put_json_amount(p, "last_payment", summary.last_payment);
    } else {
        p = put_literal(p, ",\"regular_payment\":null,\"last_payment\":null");
    }
    p = put_day(put_json_key(p, "first_payment_date"), summary.rows_seen, summary.first_day);
    p = put_day(put_json_key(p, "last_payment_date"), summary.rows_seen, summary.last_day);
    p = put_json_amount(p, "total_paid", totals.total_cost());
    p = put_json_amount(p, "principal", totals.total_principal);
    p = put_json_amount(p, "interest", totals.total_interest);
    *p++ = ',';
    p = put_without_additional(p, totals, plain);
    return put_literal(p, "}\n");
}

} // namespace

// The sink keeps a pointer to summary, which must outlive the run.
schedule_sink summary_sink(summary_schedule& summary)
{
    return {&summary, begin_summary, summary_row, end_summary};
}

void finish_summary(summary_schedule& summary, const payout_summary& totals,
                    const plain_run& plain)
{
    char* p = summary.out->reserve();
    // Either writer returns the position after its last character, which tells commit where the
    // record ends.
    summary.out->commit(summary.json ? put_json_record(p, summary, totals, plain)
                                     : put_csv_record(p, summary, totals, plain));
}

void put_many_summary_header(output_buffer& out) { put_many_header(out, summary_header); }

void put_refused_summary_csv(output_buffer& out, std::string_view id, std::string_view message)
{
    // The column count comes from the header text itself, so refused records follow a change to
    // it.
    put_refused_record(out, id, columns_of(summary_header), message);
}
