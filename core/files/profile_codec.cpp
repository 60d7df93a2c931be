// The 388-byte profile record: packed from a loan record, and checked and unpacked into one.
#include "core/files/profile_codec.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/loan/calendar.h"
#include "core/text/fixed_text.h"
#include "core/text/version.h"

// Byte offsets and widths of the record's fields.
namespace {

// The fields are packed without alignment, the doubles starting at 42, so numbers are moved byte
// by byte rather than through a cast pointer. Bytes 114 to 122, between the interval's count and
// its unit, belong to no field and are zero in a packed record. The tail mark fills 386 and 387,
// which ends the record at 388 bytes.
enum : std::size_t {
    AT_VERSION = 0,
    VERSION_WIDTH = 40,
    AT_HEAD_MARK = 40,
    AT_LOAN_SIZE = 42,
    AT_PAYMENT_SIZE = 50,
    AT_INTEREST_RATE = 58,
    AT_COMPOUNDING = 66,
    AT_RATE_PER_PAYMENT = 74,
    AT_NUM_PAYMENTS = 82,
    AT_EXTRA_AMOUNT = 90,
    AT_EXTRA_FREQUENCY = 98,
    AT_INTERVAL_COUNT = 106,
    AT_INTERVAL_UNIT = 123,
    AT_INTERVAL_TEXT = 124,
    AT_START_MONTH = 206,
    AT_START_YEAR = 208,
    AT_START_DATE = 210,
    AT_SCHEDULE_FILE = 220,
    AT_LOAN_NAME = 302,
    AT_LINES_PER_PAGE = 384,
    AT_TAIL_MARK = 386,
};

enum : uint16_t { HEAD_MARK = 0x1234, TAIL_MARK = 0x5678 };

// The eight loan doubles in the order the record keeps them, from offset 42.
constexpr double loan_profile::*record_doubles[] = {
    &loan_profile::loan_size,        &loan_profile::payment_size, &loan_profile::interest_rate,
    &loan_profile::compounding,      &loan_profile::rate_per_payment,
    &loan_profile::num_payments,     &loan_profile::extra_amount, &loan_profile::extra_frequency,
};

// The record's text fields, in the order text_of numbers them.
struct text_field {
    std::size_t offset;
    std::size_t width;
};
// A row added or moved here needs the same change in text_of, whose default case hands out
// loan_name for any index it does not list. The version text has no row, so unpacking neither
// checks nor returns it.
const text_field record_texts[] = {
    {AT_INTERVAL_TEXT, NAME_SIZE},
    {AT_START_DATE, DATE_TEXT_SIZE},
    {AT_SCHEDULE_FILE, NAME_SIZE},
    {AT_LOAN_NAME, NAME_SIZE},
};

// The loan's text field of record_texts[i], for reading or for writing.
template <class Loan> auto* text_of(Loan& loan, std::size_t i)
{
    // A const loan, as pack_profile passes, gives pointers for reading; the plain one from
    // unpack_profile gives pointers it can write through.
    switch (i) {
    case 0:
        return loan.interval.text + 0;
    case 1:
        return loan.start_date + 0;
    case 2:
        return loan.schedule_file + 0;
    default:
        return loan.loan_name + 0;
    }
}

void put_u16(unsigned char* at, uint16_t value)
{
    // The low byte goes first on every machine: 0x1234 is stored as 0x34, 0x12.
    at[0] = static_cast<unsigned char>(value & 0xff);
    at[1] = static_cast<unsigned char>(value >> 8);
}

uint16_t get_u16(const unsigned char* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

void put_double(unsigned char* at, double value)
{
    // The bits are shifted out as an integer, so the lowest byte comes first whatever the
    // machine's own order; memcpy gets at them without breaking the aliasing rules.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i) & 0xff);
}

double get_double(const unsigned char* at)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(at[i]) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The text and then zeros up to the width; the last byte always stays a terminator.
void put_text(unsigned char* at, const char* text, std::size_t width)
{
    // Only the text itself is copied: the zeros after it are those pack_profile has already put in
    // the whole record.
    std::memcpy(at, text, field_length(text, width - 1));
}

bool text_terminated(const unsigned char* at, std::size_t width)
{
    return std::memchr(at, 0, width) != nullptr;
}

} // namespace

void pack_profile(const loan_profile& loan, profile_record& record)
{
    unsigned char* b = record.bytes;
    // This must come before any field is written, since put_text relies on it for its terminators
    // and the bytes between fields get their value only here.
    std::memset(b, 0, sizeof record.bytes);
    put_text(b + AT_VERSION, version_text, VERSION_WIDTH);
    put_u16(b + AT_HEAD_MARK, HEAD_MARK);
    // Eight steps of 8 bytes lead from 42 to 106, just where the interval's count begins, so
    // record_doubles cannot grow or change order without changing the layout.
    std::size_t at = AT_LOAN_SIZE;
    for (double loan_profile::*field : record_doubles) {
        put_double(b + at, loan.*field);
        at += 8;
    }
    put_double(b + AT_INTERVAL_COUNT, loan.interval.count);
    b[AT_INTERVAL_UNIT] = static_cast<unsigned char>(loan.interval.unit);
    // Nothing is checked while packing: a month of -1 is stored as 0xffff, and only check_record
    // turns it down when the record is read.
    put_u16(b + AT_START_MONTH, static_cast<uint16_t>(loan.start_month));
    put_u16(b + AT_START_YEAR, static_cast<uint16_t>(loan.start_year));
    for (std::size_t i = 0; i < std::size(record_texts); ++i)
        put_text(b + record_texts[i].offset, text_of(loan, i), record_texts[i].width);
    put_u16(b + AT_LINES_PER_PAGE, static_cast<uint16_t>(loan.lines_per_page));
    put_u16(b + AT_TAIL_MARK, TAIL_MARK);
}

namespace {

// Marks right, every text terminated, indices inside the date tables, every number finite and the interval positive.
record_problem check_record(const unsigned char* b)
{
    if (get_u16(b + AT_HEAD_MARK) != HEAD_MARK || get_u16(b + AT_TAIL_MARK) != TAIL_MARK)
        return record_problem::wrong_marks;
    // unpack_profile passes these fields on as C strings, and one without a zero inside its width
    // would run on into the next field.
    for (const text_field& t : record_texts)
        if (!text_terminated(b + t.offset, t.width))
            return record_problem::text_not_terminated;
    // The cast back to a signed type comes before the range check, so that 0xffff counts as -1 and
    // is refused as negative.
    int16_t month = static_cast<int16_t>(get_u16(b + AT_START_MONTH));
    int16_t year = static_cast<int16_t>(get_u16(b + AT_START_YEAR));
    if (month < 0 || month >= MONTH_COUNT || year < 0 || year >= YEAR_COUNT)
        return record_problem::date_outside_tables;
    for (std::size_t i = 0; i < std::size(record_doubles); ++i)
        if (!std::isfinite(get_double(b + AT_LOAN_SIZE + 8 * i)))
            return record_problem::number_not_finite;
    double count = get_double(b + AT_INTERVAL_COUNT);
    // Infinity would pass the test for a positive count below, so it has to be caught first.
    if (!std::isfinite(count))
        return record_problem::number_not_finite;
    return count > 0 ? record_problem::none : record_problem::interval_not_positive;
}

} // namespace

record_problem unpack_profile(const profile_record& record, loan_profile& loan)
{
    const unsigned char* b = record.bytes;
    // The whole record is checked before the first assignment, so a refused one leaves the loan as
    // it was.
    record_problem problem = check_record(b);
    if (problem != record_problem::none)
        return problem;
    std::size_t at = AT_LOAN_SIZE;
    for (double loan_profile::*field : record_doubles) {
        loan.*field = get_double(b + at);
        at += 8;
    }
    loan.interval.count = get_double(b + AT_INTERVAL_COUNT);
    loan.interval.unit = static_cast<char>(b[AT_INTERVAL_UNIT]);
    for (std::size_t i = 0; i < std::size(record_texts); ++i)
        copy_text(text_of(loan, i), record_texts[i].width,
                  reinterpret_cast<const char*>(b + record_texts[i].offset));
    loan.start_month = static_cast<int16_t>(get_u16(b + AT_START_MONTH));
    loan.start_year = static_cast<int16_t>(get_u16(b + AT_START_YEAR));
    loan.lines_per_page = static_cast<int16_t>(get_u16(b + AT_LINES_PER_PAGE));
    // The record does not hold this value; it is worked out again from the count and unit, which
    // must therefore be unpacked first.
    loan.interval.payments_per_year = payments_per_year_of(loan.interval.count, loan.interval.unit);
    return record_problem::none;
}
