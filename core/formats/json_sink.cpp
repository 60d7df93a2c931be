// The schedule as JSON, each part put together in the output's block.
#include "core/formats/json_sink.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/loan/calendar.h"
#include "core/text/fixed_text.h"
#include "core/text/number_format.h"
#include "core/text/utf8_text.h"

namespace {

char* put_escape(char* at, unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    at = put_text(at, "\\u00");
    *at++ = hex[c >> 4];
    *at++ = hex[c & 15];
    return at;
}



// A row's amount after its key, which is always followed by a number.
char* put_row_amount(char* p, double value)
{
    if (!std::isfinite(value))
        return put_literal(p, "null");
    return put_fixed(p, value, 0);
}

// The texts after each of a regular row's amounts from its principal on.
constexpr amount_tail regular_tails[] = {
    tail_of(",\"interest\":"),         tail_of(",\"principal_to_date\":"),
    tail_of(",\"interest_to_date\":"), tail_of(",\"balance\":"),
    tail_of(",\"additional\":false}")};

// An input exactly as held: the shortest text that reads back as the same double.
char* put_exact(char* p, const char* key, double value, bool first = false)
{
    return put_shortest_number(put_json_key(p, key, first), value);
}


char* put_string(char* p, const char* key, const char* text, std::size_t size)
{
    p = put_json_key(p, key);
    return put_json_string(p, text, field_length(text, size));
}

// The month of the first payment, YYYY-MM.
char* put_start_month(char* p, const loan_profile& loan)
{
    p = put_json_key(p, "start_date");
    *p++ = '"';
    // The first payment's day without its "-01".
    p = put_iso_date(p, {1970 + loan.start_year, loan.start_month + 1, 1}) - 3;
    *p++ = '"';
    return p;
}

char* put_loan(char* p, const json_schedule& json)
{
    const loan_profile& loan = *json.loan;
    *p++ = '{';
    if (json.with_id) {
        p = put_json_key(p, "id", true);
        p = put_json_string(p, json.id.data(), json.id.size());
        *p++ = ',';
    }
    p = put_literal(p, "\"loan\":{");
    p = put_exact(p, "loan_size", loan.loan_size, true);
    p = put_exact(p, "payment_size", loan.payment_size);
    p = put_exact(p, "interest_rate", loan.interest_rate);
    p = put_exact(p, "compounding", loan.compounding);
    p = put_json_count(p, "num_payments", json.payments);
    p = put_json_key(p, "interval");
    *p++ = '{';
    p = put_json_key(p, "text", true);
    p = put_json_string(p, loan.interval.text, field_length(loan.interval.text, NAME_SIZE));
    p = put_exact(p, "count", loan.interval.count);
    p = put_json_key(p, "unit");
    p = put_json_string(p, &loan.interval.unit, loan.interval.unit == '\0' ? 0 : 1);
    *p++ = '}';
    p = put_exact(p, "payments_per_year", loan.interval.payments_per_year);
    p = put_exact(p, "extra_amount", loan.extra_amount);
    p = put_exact(p, "extra_frequency", loan.extra_frequency);
    p = put_start_month(p, loan);
    p = put_json_key(p, "lines_per_page");
    p = put_int(p, loan.lines_per_page, 0);
    p = put_string(p, "name", loan.loan_name, NAME_SIZE);
    // The annual rate that, compounded once a payment, charges what the loan's rate does.
    p = put_exact(p, "annual_rate_compounded_per_payment", json.rate);
    return put_literal(p, "},\"rows\":[");
}

void begin_json(void* context)
{
    auto& json = *static_cast<json_schedule*>(context);
    char* p = json.out->reserve();
    json.out->commit(put_loan(p, json));
    json.rows_started = false;
}

// The head of a regular row made anew at p, with its comma, and kept.
char* put_row_head(char* p, kept_row_head& head, const schedule_row& r)
{
    char* start = p;
    p = put_literal(p, ",{\"number\":");
    auto number_at = static_cast<std::size_t>(p - start);
    p = put_int(p, r.number, 0);
    auto number_end = static_cast<std::size_t>(p - start);
    p = put_literal(p, ",\"date\":\"");
    auto date_at = static_cast<std::size_t>(p - start);
    p = put_iso_date(p, r.paid_on);
    p = put_literal(p, "\",\"payment\":");
    p = put_row_amount(p, r.payment);
    p = put_literal(p, ",\"principal\":");
    keep_row_head(head, start, static_cast<std::size_t>(p - start), number_at, number_end, date_at,
                  r);
    return p;
}

void json_row(void* context, const schedule_row& r)
{
    auto& json = *static_cast<json_schedule*>(context);
    char* p = json.out->reserve();
    // The first row has no comma before it.
    std::size_t skip = json.rows_started ? 0 : 1;
    json.rows_started = true;
    if (!r.additional) {
        kept_row_head& head = json.head;
        if (step_row_head(head, r)) {
            std::memcpy(p, head.text + skip, kept_row_head::room - 1);
            p += head.length - skip;
        } else {
            char* end = put_row_head(p, head, r);
            if (skip != 0)
                std::memmove(p, p + 1, static_cast<std::size_t>(end - p - 1));
            p = end - skip;
        }
        double amounts[5];
        copy_row_amounts(r, amounts);
        // JSON has no number for an infinity or NaN.
        json.out->commit(put_row_amounts_with(p, amounts, regular_tails, "null"));
        return;
    }
    // An additional row as the schedule file shows it: the amount as payment
    // and principal, dashes for the interest and the running totals.
    if (skip == 0)
        *p++ = ',';
    p = put_literal(p, "{\"number\":null,\"date\":\"");
    p = put_iso_date(p, r.paid_on);
    p = put_literal(p, "\",\"payment\":");
    p = put_row_amount(p, r.principal);
    p = put_literal(p, ",\"principal\":");
    p = put_row_amount(p, r.principal);
    p = put_literal(p, ",\"interest\":null,\"principal_to_date\":null,"
                       "\"interest_to_date\":null,\"balance\":");
    p = put_row_amount(p, r.balance);
    p = put_literal(p, ",\"additional\":true}");
    json.out->commit(p);
}



// The parts stay in the output's block, which its owner writes out or takes
// back; a closed run's object is closed by finish_json.
void end_json(void*, bool) {}

} // namespace

// A key and its colon, after the comma that separates it from the one before.
char* put_json_key(char* p, const char* key, bool first)
{
    if (!first)
        *p++ = ',';
    *p++ = '"';
    p = put_text(p, key);
    *p++ = '"';
    *p++ = ':';
    return p;
}

// An amount with two decimals, as the schedule file shows it.
char* put_json_amount(char* p, const char* key, double value, bool first)
{
    p = put_json_key(p, key, first);
    if (!std::isfinite(value))
        return put_text(p, "null");
    return put_fixed(p, value, 0);
}

// A whole count of payments.
char* put_json_count(char* p, const char* key, double value, bool first)
{
    p = put_json_key(p, key, first);
    if (!std::isfinite(value))
        return put_text(p, "null");
    return std::to_chars(p, p + 64, value, std::chars_format::fixed, 0).ptr;
}

// A figure as the two-decimal text shows it, read back, so differences of
// shown figures are exactly the difference of what is shown.
double shown_amount(double value)
{
    char text[400];
    *put_fixed(text, value, 0) = '\0';
    return std::strtod(text, nullptr);
}

char* put_without_additional(char* p, const payout_summary& summary, const plain_run& plain)
{
    p = put_json_key(p, "without_additional", true);
    if (!plain.present)
        return put_text(p, "null");
    *p++ = '{';
    if (plain.problem != loan_problem::none) {
        // The plain loan cannot be run: no figures, and why.
        p = put_text(p, "\"payments\":null,\"interest\":null,\"interest_saved\":null,"
                        "\"payments_saved\":null");
        p = put_json_key(p, "problem");
        const char* text = problem_text(plain.problem);
        p = put_json_string(p, text, std::strlen(text));
        *p++ = '}';
        return p;
    }
    p = put_json_count(p, "payments", plain.payments, true);
    p = put_json_amount(p, "interest", plain.total_interest);
    p = put_json_amount(p, "interest_saved", shown_amount(plain.total_interest) - shown_amount(summary.total_interest));
    p = put_json_count(p, "payments_saved", plain.payments - summary.payments);
    *p++ = '}';
    return p;
}

char* put_json_string(char* at, const char* text, std::size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    *at++ = '"';
    for (std::size_t i = 0; i < length;) {
        unsigned char c = bytes[i];
        if (c >= 0x80) {
            // A sequence cut short is no more valid here than a broken one.
            int n = utf8_sequence_length({text + i, length - i});
            if (n <= 0) {
                at = put_escape(at, c);
                ++i;
                continue;
            }
            auto size = static_cast<std::size_t>(n);
            std::memcpy(at, bytes + i, size);
            at += size;
            i += size;
            continue;
        }
        ++i;
        if (c == '"' || c == '\\') {
            *at++ = '\\';
            *at++ = static_cast<char>(c);
        } else if (c == '\n') {
            at = put_text(at, "\\n");
        } else if (c == '\r') {
            at = put_text(at, "\\r");
        } else if (c == '\t') {
            at = put_text(at, "\\t");
        } else if (c < 0x20) {
            at = put_escape(at, c);
        } else {
            *at++ = static_cast<char>(c);
        }
    }
    *at++ = '"';
    return at;
}

void put_refused_json_schedule(output_buffer& out, std::string_view id, std::string_view message)
{
    char* p = put_json_string(put_literal(out.reserve(), "{\"id\":"), id.data(), id.size());
    p = put_json_string(put_literal(p, ",\"message\":"), message.data(), message.size());
    out.commit(put_literal(p, "}\n"));
}

char* put_shortest_number(char* at, double value)
{
    if (!std::isfinite(value))
        return put_text(at, "null");
    // Fixed digits as long as they stay few; the plain shortest form for the rest.
    double size = std::fabs(value);
    if (size == 0 || (size >= 1e-6 && size < 1e16))
        return std::to_chars(at, at + 64, value, std::chars_format::fixed).ptr;
    return std::to_chars(at, at + 64, value).ptr;
}

schedule_result payments_ahead(const schedule_terms& terms)
{
    double planned = planned_payments(terms);
    if (planned >= 0)
        return {loan_problem::none, planned, 0};
    return run_amortization(terms, nullptr);
}

plain_run without_additional(const schedule_terms& terms)
{
    if (!(terms.extra_amount > 0))
        return {false, loan_problem::none, 0, 0};
    schedule_terms plain = terms;
    plain.extra_amount = 0;
    plain.extra_frequency = 0;
    schedule_result run = run_amortization(plain, nullptr);
    return {true, run.problem, run.payments, run.total_interest};
}

schedule_sink json_sink(json_schedule& json) { return {&json, begin_json, json_row, end_json}; }

void finish_json(json_schedule& json, const payout_summary& summary, const plain_run& plain)
{
    char* p = json.out->reserve();
    p = put_literal(p, "],\"summary\":{");
    p = put_json_count(p, "payments", summary.payments, true);
    p = put_json_amount(p, "total_cost", summary.total_cost());
    p = put_json_amount(p, "principal", summary.total_principal);
    p = put_json_amount(p, "interest", summary.total_interest);
    p = put_literal(p, "},");
    p = put_without_additional(p, summary, plain);
    p = put_literal(p, "}\n");
    json.out->commit(p);
}
