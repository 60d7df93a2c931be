// The schedule's rows as CSV records, each put together in the output's block.
#include "core/csv_sink.h"

#include <cstring>

#include "core/calendar.h"
#include "core/number_format.h"

namespace {

// Turns schedule rows into CSV records through the three callbacks that csv_sink hands out. Each
// record is put together directly in room got from reserve, and commit is then given its end.
// After the lead bytes, the number and the date, a row takes one of two amount layouts, whose
// separators and closing flag come from these tables.
constexpr amount_tail comma = tail_of(",");
constexpr amount_tail regular_tails[] = {comma, comma, comma, comma, tail_of(",0")};
// Four commas after the principal leave the interest and both running totals empty, so the balance
// stays under its own header name.
constexpr amount_tail additional_tails[] = {comma, tail_of(",,,,"), tail_of(",1")};

bool needs_quotes(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] == ',' || text[i] == '"' || text[i] == '\r' || text[i] == '\n')
            return true;
    return false;
}

void begin_csv(void* context)
{
    auto& csv = *static_cast<csv_schedule*>(context);
    if (!csv.header)
        return;
    char* p = put_literal(csv.out->reserve(), csv_header);
    *p++ = '\n';
    csv.out->commit(p);
}

void csv_row(void* context, const schedule_row& r)
{
    auto& csv = *static_cast<csv_schedule*>(context);
    char* p = csv.out->reserve();
    std::memcpy(p, csv.lead.data(), csv.lead.size());
    p += csv.lead.size();
    if (!r.additional)
        p = put_kept_number(p, csv.number_text, r.number);
    *p++ = ',';
    p = put_iso_date(p, r.paid_on);
    *p++ = ',';
    if (r.additional) {
        // The schedule file's additional row: the amount as payment and principal, then dashes.
        const double amounts[] = {r.principal, r.principal, r.balance};
        p = put_amounts_with(p, amounts, additional_tails);
    } else {
        p = put_kept_amount(p, csv.payment_text, r.payment);
        *p++ = ',';
        const double amounts[] = {r.principal, r.interest, r.principal_to_date,
                                  r.interest_to_date, r.balance};
        p = put_row_amounts_with(p, amounts, regular_tails);
    }
    // The extra comma adds an empty last field, after the 0 or 1.
    if (csv.message_column)
        *p++ = ',';
    *p++ = '\n';
    csv.out->commit(p);
}

// The records stay in the output's block, which its owner writes out or takes back.
void end_csv(void*, bool) {}

} // namespace

// Returns the end of the field and writes no terminator. The three bytes a"b come out as six,
// "a""b"; a text of nothing but quotes fills csv_field_room exactly.
char* put_csv_field(char* at, const char* text, std::size_t length)
{
    if (!needs_quotes(text, length)) {
        std::memcpy(at, text, length);
        return at + length;
    }
    *at++ = '"';
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '"')
            *at++ = '"';
        *at++ = text[i];
    }
    *at++ = '"';
    return at;
}

schedule_sink csv_sink(csv_schedule& csv) { return {&csv, begin_csv, csv_row, end_csv}; }
