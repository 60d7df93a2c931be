// The schedule's rows as CSV records, each put together in the output's block.
#include "core/formats/csv_sink.h"

#include <cstring>

#include "core/loan/calendar.h"
#include "core/text/number_format.h"

namespace {

constexpr amount_tail comma = tail_of(",");
constexpr amount_tail regular_tails[] = {comma, comma, comma, comma, tail_of(",0")};
constexpr amount_tail additional_tails[] = {comma, tail_of(",,,,"), tail_of(",1")};

// The bytes of a text that may be empty, whose data is then null, which memcpy may not be given.
char* put_bytes(char* at, std::string_view text)
{
    if (!text.empty())
        std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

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
    // A run of another loan may lead its rows with another id.
    csv.head.length = 0;
    if (!csv.header)
        return;
    char* p = put_literal(csv.out->reserve(), csv_header);
    *p++ = '\n';
    csv.out->commit(p);
}

// A regular row's text up to its principal made anew at p, and kept.
char* put_row_head(char* p, csv_schedule& csv, const schedule_row& r)
{
    char* start = p;
    p = put_bytes(p, csv.lead);
    auto number_at = static_cast<std::size_t>(p - start);
    p = put_kept_number(p, csv.number_text, r.number);
    auto number_end = static_cast<std::size_t>(p - start);
    *p++ = ',';
    p = put_iso_date(p, r.paid_on);
    *p++ = ',';
    p = put_kept_amount(p, csv.payment_text, r.payment);
    *p++ = ',';
    keep_row_head(csv.head, start, static_cast<std::size_t>(p - start), number_at, number_end,
                  number_end + 1, r);
    return p;
}

void csv_row(void* context, const schedule_row& r)
{
    auto& csv = *static_cast<csv_schedule*>(context);
    char* p = csv.out->reserve();
    if (r.additional) {
        // The schedule file's additional row: the amount as payment and principal, then dashes.
        p = put_bytes(p, csv.lead);
        *p++ = ',';
        p = put_iso_date(p, r.paid_on);
        *p++ = ',';
        const double amounts[] = {r.principal, r.principal, r.balance};
        p = put_amounts_with(p, amounts, additional_tails);
    } else {
        if (step_row_head(csv.head, r)) {
            std::memcpy(p, csv.head.text, kept_row_head::room);
            p += csv.head.length;
        } else {
            p = put_row_head(p, csv, r);
        }
        double amounts[5];
        copy_row_amounts(r, amounts);
        p = put_row_amounts_with(p, amounts, regular_tails);
    }
    if (csv.message_column)
        *p++ = ',';
    *p++ = '\n';
    csv.out->commit(p);
}

// The records stay in the output's block, which its owner writes out or takes back.
void end_csv(void*, bool) {}

} // namespace

char* put_csv_field(char* at, const char* text, std::size_t length)
{
    if (!needs_quotes(text, length))
        return put_bytes(at, {text, length});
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

void put_csv_record(output_buffer& out, std::span<const std::string_view> fields)
{
    char* p = out.reserve();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            *p++ = ',';
        p = put_csv_field(p, fields[i].data(), fields[i].size());
    }
    *p++ = '\n';
    out.commit(p);
}

void put_many_header(output_buffer& out, std::string_view header)
{
    char* p = put_literal(out.reserve(), "id,");
    p = put_bytes(p, header);
    out.commit(put_literal(p, ",message\n"));
}

void put_many_csv_header(output_buffer& out) { put_many_header(out, csv_header); }

void put_refused_record(output_buffer& out, std::string_view id, std::size_t columns,
                        std::string_view message)
{
    char* p = put_csv_field(out.reserve(), id.data(), id.size());
    // The id's comma, then one for each empty column.
    for (std::size_t i = 0; i <= columns; ++i)
        *p++ = ',';
    p = put_csv_field(p, message.data(), message.size());
    *p++ = '\n';
    out.commit(p);
}

void put_refused_csv_schedule(output_buffer& out, std::string_view id, std::string_view message)
{
    put_refused_record(out, id, csv_columns, message);
}
