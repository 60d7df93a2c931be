// The 388-byte profile record: packing, checking, saving, loading and the pop-up listing.
#include "files/profile_file.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "files/calendar.h"
#include "loan/loan_profile.h"
#include "shell/app_state.h"
#include "shell/colors.h"
#include "shell/menu_catalogue.h"
#include "toolkit/file_helpers.h"
#include "toolkit/popup.h"
#include "toolkit/status_line.h"
#include "toolkit/text_helpers.h"

// Byte offsets and widths of the record's fields.
enum : std::size_t {
    // Fields sit at fixed offsets instead of following a struct, so padding cannot move them.
    // Changing an offset makes profiles that are already saved unreadable.
    AT_VERSION = 0,
    VERSION_WIDTH = 40,
    AT_HEAD_MARK = 40,
    // Eight doubles run from here without a gap: 42 + 8 * 8 = 106, where the interval count
    // begins. The loops reach them as AT_LOAN_SIZE + 8 * i, so their order is set by
    // record_doubles.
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
    // The last two bytes of the record: 386 + 2 = 388.
    AT_TAIL_MARK = 386,
};

enum : uint16_t { HEAD_MARK = 0x1234, TAIL_MARK = 0x5678 };

// The eight loan doubles in the order the record keeps them, from offset 42.
static double* const record_doubles[] = {
    &loan.loan_size,   &loan.payment_size, &loan.interest_rate, &loan.compounding,
    &loan.rate_per_payment, &loan.num_payments, &loan.extra_amount, &loan.extra_frequency,
};
// Follows the table, but the record has no room to follow it: a ninth double would land on the
// interval count at 106.
enum : std::size_t { DOUBLE_COUNT = sizeof record_doubles / sizeof record_doubles[0] };

// The record's text fields and the loan fields they come from.
struct text_field {
    // The same table drives packing, checking and unpacking, so a text field added to it is
    // covered by all three.
    std::size_t offset;
    char* field;
    std::size_t width;
};
// Each width has to fit the space before the next offset: 82 bytes for the three names, such as
// 302 to 384, and 10 for the date, 210 to 220.
static const text_field record_texts[] = {
    {AT_INTERVAL_TEXT, loan.interval.text, NAME_SIZE},
    {AT_START_DATE, loan.start_date, DATE_TEXT_SIZE},
    {AT_SCHEDULE_FILE, loan.schedule_file, NAME_SIZE},
    {AT_LOAN_NAME, loan.loan_name, NAME_SIZE},
};

// Puts the low byte first on any machine: 0x1234 is stored as 0x34, 0x12.
static void put_u16(unsigned char* at, uint16_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xff);
    at[1] = static_cast<unsigned char>(value >> 8);
}

static uint16_t get_u16(const unsigned char* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

static void put_double(unsigned char* at, double value)
{
    // The value's bits are copied into an integer because reading a double through a pointer to
    // another type is undefined. Shifting that integer then gives the same byte order everywhere.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i) & 0xff);
}

static double get_double(const unsigned char* at)
{
    uint64_t bits = 0;
    // Each byte is widened before the shift; as a plain int it could not be moved by up to 56
    // bits.
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(at[i]) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The text and then zeros up to the width; the last byte always stays a terminator.
static void put_text(unsigned char* at, const char* text, std::size_t width)
{
    // Writes the text alone. The zeros after it, terminator included, are those pack_profile put
    // there beforehand, so this must not be used on a buffer that has not been cleared.
    std::memcpy(at, text, field_length(text, width - 1));
}

static bool text_terminated(const unsigned char* at, std::size_t width)
{
    return std::memchr(at, 0, width) != nullptr;
}

void pack_profile(profile_record& record)
{
    unsigned char* b = record.bytes;
    // Clearing comes first: put_text relies on it, and the unused bytes, such as 114 to 122, would
    // otherwise carry stray memory into the file.
    std::memset(b, 0, sizeof record.bytes);
    put_text(b + AT_VERSION, version_text, VERSION_WIDTH);
    put_u16(b + AT_HEAD_MARK, HEAD_MARK);
    for (std::size_t i = 0; i < DOUBLE_COUNT; ++i)
        put_double(b + AT_LOAN_SIZE + 8 * i, *record_doubles[i]);
    put_double(b + AT_INTERVAL_COUNT, loan.interval.count);
    b[AT_INTERVAL_UNIT] = static_cast<unsigned char>(loan.interval.unit);
    put_u16(b + AT_START_MONTH, static_cast<uint16_t>(loan.start_month));
    put_u16(b + AT_START_YEAR, static_cast<uint16_t>(loan.start_year));
    for (const text_field& t : record_texts)
        put_text(b + t.offset, t.field, t.width);
    put_u16(b + AT_LINES_PER_PAGE, static_cast<uint16_t>(loan.lines_per_page));
    put_u16(b + AT_TAIL_MARK, TAIL_MARK);
}

// Marks right, every text terminated, indices inside the date tables, every number finite and the interval positive.
static bool record_usable(const unsigned char* b)
{
    if (get_u16(b + AT_HEAD_MARK) != HEAD_MARK || get_u16(b + AT_TAIL_MARK) != TAIL_MARK)
        return false;
    // unpack_profile copies these fields as terminated strings, so one without a zero inside its
    // width would be read on into the next field.
    for (const text_field& t : record_texts)
        if (!text_terminated(b + t.offset, t.width))
            return false;
    // Going back through int16_t restores the sign, so a stored 0xffff becomes -1 and is refused
    // below.
    int16_t month = static_cast<int16_t>(get_u16(b + AT_START_MONTH));
    int16_t year = static_cast<int16_t>(get_u16(b + AT_START_YEAR));
    if (month < 0 || month >= MONTH_COUNT || year < 0 || year >= YEAR_COUNT)
        return false;
    // Eight arbitrary bytes may spell an infinity or a NaN, which must not reach the loan. Zero
    // and negative numbers do pass here.
    for (std::size_t i = 0; i < DOUBLE_COUNT; ++i)
        if (!std::isfinite(get_double(b + AT_LOAN_SIZE + 8 * i)))
            return false;
    double count = get_double(b + AT_INTERVAL_COUNT);
    return std::isfinite(count) && count > 0;
}

bool unpack_profile(const profile_record& record)
{
    const unsigned char* b = record.bytes;
    // Every check is made before the first assignment, so a refused record leaves the current loan
    // as it was.
    if (!record_usable(b))
        return false;
    for (std::size_t i = 0; i < DOUBLE_COUNT; ++i)
        *record_doubles[i] = get_double(b + AT_LOAN_SIZE + 8 * i);
    loan.interval.count = get_double(b + AT_INTERVAL_COUNT);
    loan.interval.unit = static_cast<char>(b[AT_INTERVAL_UNIT]);
    for (const text_field& t : record_texts)
        copy_text(t.field, t.width, reinterpret_cast<const char*>(b + t.offset));
    loan.start_month = static_cast<int16_t>(get_u16(b + AT_START_MONTH));
    loan.start_year = static_cast<int16_t>(get_u16(b + AT_START_YEAR));
    loan.lines_per_page = static_cast<int16_t>(get_u16(b + AT_LINES_PER_PAGE));
    // The record does not store this number. It is worked out again from the count and unit, so
    // both must have been set by now.
    loan.interval.payments_per_year = payments_per_year_of(loan.interval.count, loan.interval.unit);
    return true;
}

bool write_profile(std::FILE* file)
{
    profile_record record;
    pack_profile(record);
    // A full count only means the stream took the bytes; some may still be in its buffer, which is
    // why save_profile_file also looks at how finishing the file went.
    return std::fwrite(record.bytes, 1, sizeof record.bytes, file) == sizeof record.bytes;
}

bool read_profile(std::FILE* file)
{
    profile_record record;
    // A file shorter than the record is refused before its bytes are looked at, while anything
    // after the first 388 bytes is not read.
    if (std::fread(record.bytes, 1, sizeof record.bytes, file) != sizeof record.bytes)
        return false;
    return unpack_profile(record);
}

// A name the loan record's profile field could not hold is refused rather than cut into another file's name.
static bool name_fits(const char* name)
{
    // Strictly less, because the terminator needs a byte of the field as well.
    return field_length(name, NAME_SIZE) < NAME_SIZE;
}

void save_profile_file(const char* name)
{
    if (name[0] == '\0') {
        show_message("No profile filename specified");
        return;
    }
    output_file out;
    // The length is tested first, so a name that is too long never reaches the open call.
    if (!name_fits(name) || !open_for_write_confirmed(name, "wb", &out)) {
        show_file_message("Couldn't open profile", name);
        return;
    }
    if (!write_profile(out.stream)) {
        abandon_output_file(&out);
        show_file_message("Couldn't write profile", name);
        return;
    }
    // The success message waits for this result, since buffered bytes may reach the disk only when
    // the file is finished.
    if (!finish_output_file(&out)) {
        show_file_message("Couldn't write profile", name);
        return;
    }
    show_file_message("Profile written to", name);
}

bool load_profile_file(const char* name)
{
    if (name[0] == '\0') {
        show_message("No profile filename specified");
        return false;
    }
    // A null pointer stands for both cases, a name that is too long and a file that does not open,
    // and both get the same message.
    std::FILE* file = name_fits(name) ? std::fopen(name, "rb") : nullptr;
    if (!file) {
        show_file_message("Couldn't open profile", name);
        return false;
    }
    // The result is kept so that the file is closed on either outcome before anything is reported.
    bool valid = read_profile(file);
    std::fclose(file);
    show_file_message(valid ? "Profile read from" : "Not a valid profile:", name);
    return valid;
}

void show_profile(menu_id menu)
{
    open_popup(screen_width, screen_height, -1, -1, 60, 11, colors.popup_fg, colors.popup_bg);
    con_goto(1, 3);
    con_printf(" %s %12.2f %3s %s %12.2f", "Loan Size: ", loan.loan_size, " ", "Payment Size: ",
               loan.payment_size);
    con_goto(1, 4);
    con_printf(" %s %12.2f %3s %s %12.2f", "# Payments:", loan.num_payments, " ",
               "Interest Rate:", loan.interest_rate);
    con_goto(1, 5);
    con_printf(" %s%12s %3s %s %12.2f", "Payment Int:", loan.interval.text, " ", "Compounds:    ",
               loan.compounding);
    con_goto(1, 7);
    con_printf(" %s %12.2f %3s %s %12.2f", "Princ. Amt:", loan.extra_amount, " ",
               "Princ. Freq:  ", loan.extra_frequency);
    char schedule[13];
    // The loan's own field is left alone; a shortened copy is printed so that a long file name
    // does not run out of the box.
    fit_left(loan.schedule_file, schedule, 13, ' ');
    con_goto(1, 9);
    con_printf(" %s %12s %3s %s %s", "Start Date:", loan.start_date, " ", "Schedule File:",
               schedule);
    char base[NAME_SIZE];
    path_basename(loan.profile_file, base, sizeof base);
    // The fixed words and brackets of the heading take 20 characters, so 24 extra bytes leave room
    // for the longest base name.
    char heading[NAME_SIZE + 24];
    copy_text(heading, "Loan Profile Data (");
    append_text(heading, base);
    append_text(heading, ")");
    draw_popup_frame(62, 11, colors.menu_outline_fg, colors.menu_outline_bg, heading,
                     "<< Press any key to continue >>");
    // Holds the box on the screen until a key is pressed; which key it was does not matter.
    con_read_raw_key();
    close_popup(screen_width, screen_height, menu);
}
