// The schedule's rows as CSV records, each put together in one line buffer.
#include "core/csv_sink.h"

#include <cstring>
#include <initializer_list>

#include "core/number_format.h"

namespace {

// A whole record, even with amounts as wide as a double can print.
constexpr std::size_t record_room = 4096;

bool needs_quotes(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] == ',' || text[i] == '"' || text[i] == '\r' || text[i] == '\n')
            return true;
    return false;
}

char* put_amount(char* p, double value)
{
    p = put_fixed(p, value, 0);
    *p++ = ',';
    return p;
}

void begin_csv(void* context)
{
    auto& csv = *static_cast<csv_schedule*>(context);
    std::fputs(csv_header, csv.file);
    std::fputs("\r\n", csv.file);
}

void csv_row(void* context, const schedule_row& r)
{
    auto& csv = *static_cast<csv_schedule*>(context);
    char record[record_room];
    char* p = record;
    if (!r.additional)
        p = put_int(p, r.number, 0);
    *p++ = ',';
    p = put_csv_field(p, r.date, std::strlen(r.date));
    *p++ = ',';
    if (r.additional) {
        // The schedule file's additional row: the amount as payment and principal, then dashes.
        p = put_amount(p, r.principal);
        p = put_amount(p, r.principal);
        p = put_text(p, ",,,");
        p = put_amount(p, r.balance);
        *p++ = '1';
    } else {
        for (double amount : {r.payment, r.principal, r.interest, r.principal_to_date,
                              r.interest_to_date, r.balance})
            p = put_amount(p, amount);
        *p++ = '0';
    }
    p = put_line_end(p);
    std::fwrite(record, 1, static_cast<std::size_t>(p - record), csv.file);
}

// Each record is written whole as it comes: nothing is held to drop or write at the end.
void end_csv(void*, bool) {}

} // namespace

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
