/* The floor of the schedule figures: the same rows of the same loan, computed
 * with the same formulas in the same order, formatted by hand and written to the
 * file with one write. No safe replacement (temporary file and rename), no
 * refusal pre-run, no buffered stream: the least work that leaves the same bytes.
 *
 *   plain_schedule --profile=PROFILE [--output=FILE]
 *       the schedule of a 388-byte loan profile, to FILE or to the profile's file name
 *   plain_schedule --key PROFILE SCREEN
 *       in a terminal: waits for one key, writes the profile's schedule, then the
 *       bytes of file SCREEN to the terminal with one write, and waits again
 *   plain_schedule --schedule --loan=L --payment=P --rate=I [--output=FILE]
 *       the default loan record with L, P and I (monthly, compounded 12 times a
 *       year, from Jan 93), to FILE or to standard output; N is not needed
 */
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

enum { NAME_WIDTH = 82, DATE_WIDTH = 10, PROFILE_BYTES = 388, MOST_PAYMENTS = 32767 };

struct loan {
    double loan_size, payment, rate, compounding, extra_amount, extra_frequency;
    double interval_count;
    char unit;
    char interval_text[NAME_WIDTH + 1], start_date[DATE_WIDTH + 1];
    char file_name[NAME_WIDTH + 1], name[NAME_WIDTH + 1];
    int start_month, start_year, lines_per_page;
};

static const char version[] = "Tallymar v2.4c3 ";
static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

static void default_loan(struct loan *l)
{
    memset(l, 0, sizeof *l);
    l->compounding = 12;
    l->interval_count = 1;
    l->unit = 'M';
    strcpy(l->interval_text, "1.00 Months");
    strcpy(l->start_date, "Jan 93");
    strcpy(l->file_name, "loan.sch");
    strcpy(l->name, "No Name Assigned");
    l->start_year = 23;
    l->lines_per_page = 55;
}

static unsigned u16_at(const unsigned char *b) { return (unsigned)b[0] | (unsigned)b[1] << 8; }

static double double_at(const unsigned char *b)
{
    uint64_t bits = 0;
    double d;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[i];
    memcpy(&d, &bits, sizeof d);
    return d;
}

static void text_at(char *out, const unsigned char *b, size_t width)
{
    size_t n = strnlen((const char *)b, width);
    memcpy(out, b, n);
    out[n] = '\0';
}

static int read_profile(const char *path, struct loan *l)
{
    unsigned char b[PROFILE_BYTES];
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    size_t got = fread(b, 1, sizeof b, f);
    fclose(f);
    if (got != sizeof b || u16_at(b + 40) != 0x1234 || u16_at(b + 386) != 0x5678)
        return 0;
    l->loan_size = double_at(b + 42);
    l->payment = double_at(b + 50);
    l->rate = double_at(b + 58);
    l->compounding = double_at(b + 66);
    l->extra_amount = double_at(b + 90);
    l->extra_frequency = double_at(b + 98);
    l->interval_count = double_at(b + 106);
    l->unit = (char)b[123];
    text_at(l->interval_text, b + 124, NAME_WIDTH);
    l->start_month = (int16_t)u16_at(b + 206);
    l->start_year = (int16_t)u16_at(b + 208);
    text_at(l->start_date, b + 210, DATE_WIDTH);
    text_at(l->file_name, b + 220, NAME_WIDTH);
    text_at(l->name, b + 302, NAME_WIDTH);
    l->lines_per_page = (int16_t)u16_at(b + 384);
    return 1;
}

static const char digit_pairs[] = "00010203040506070809101112131415161718192021222324"
                                  "25262728293031323334353637383940414243444546474849"
                                  "50515253545556575859606162636465666768697071727374"
                                  "75767778798081828384858687888990919293949596979899";

/* printf's "%*.2f": below 10^7 the cents come from value * 100, which lies far less
 * than a thousandth of a cent from the exact product, written right to left into the
 * field; near a tie, and for larger amounts, printf itself decides. */
#if defined(__x86_64__) && !defined(__SSE_MATH__)
/* Only the formatting: the x87 build's conversions to integers would cost more than the
 * rows, and the cents come out the same in either unit. */
__attribute__((target("fpmath=sse"), optimize("no-float-store")))
#endif
static char *put_fixed(char *p, double value, int width)
{
    double magnitude = fabs(value);
    double cents = magnitude * 100;
    double whole_cents = floor(cents);
    double rest = cents - whole_cents;
    if (magnitude < 1e7 && fabs(rest - 0.5) > 1e-3) {
        uint32_t c = (uint32_t)whole_cents + (rest > 0.5);
        uint32_t whole = c / 100;
        int length = 4 + (whole >= 10) + (whole >= 100) + (whole >= 1000) + (whole >= 10000) +
                     (whole >= 100000) + (whole >= 1000000) + (whole >= 10000000) +
                     (signbit(value) != 0);
        if (length <= width) {
            char *q = p + width;
            memset(p, ' ', (size_t)width);
            memcpy(q -= 2, digit_pairs + 2 * (c % 100), 2);
            *--q = '.';
            for (; whole >= 100; whole /= 100)
                memcpy(q -= 2, digit_pairs + 2 * (whole % 100), 2);
            if (whole >= 10)
                memcpy(q -= 2, digit_pairs + 2 * whole, 2);
            else
                *--q = (char)('0' + whole);
            if (signbit(value))
                *--q = '-';
            return p + width;
        }
    }
    char text[400];
    int length = snprintf(text, sizeof text, "%*.2f", width, value);
    memcpy(p, text, (size_t)length);
    return p + length;
}

/* "%*d" of a count that is never negative. */
static char *put_int(char *p, int value, int width)
{
    char text[16];
    char *q = text + sizeof text;
    unsigned v = (unsigned)value;
    do {
        *--q = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    int length = (int)(text + sizeof text - q);
    for (int pad = width - length; pad > 0; --pad)
        *p++ = ' ';
    memcpy(p, q, (size_t)length);
    return p + length;
}

static char *put_text(char *p, const char *text)
{
    size_t n = strlen(text);
    memcpy(p, text, n);
    return p + n;
}

static char *put_chars(char *p, char c, int count)
{
    for (; count > 0; --count)
        *p++ = c;
    return p;
}

static char *line_end(char *p) { return put_text(p, "\r\n"); }

struct page {
    int number, lines, lines_per_page;
};

static char *header(char *p, const struct loan *l, struct page *page, int feed)
{
    if (feed)
        *p++ = '\f';
    p = put_chars(p, ' ', 71);
    p = line_end(put_int(put_text(p, "Page "), page->number, 0));
    if (page->number < 32767)
        ++page->number;
    p = put_chars(p, ' ', (80 - (int)strlen(l->name)) / 2);
    p = line_end(put_text(p, l->name));
    p = put_chars(p, ' ', 22);
    p = put_text(put_text(p, version), "Amortization Schedule\r\n\r\n");
    p = put_fixed(put_text(p, "         L = "), l->loan_size, 10);
    p = put_fixed(put_text(p, "  P = "), l->payment, 10);
    p = line_end(put_text(put_text(p, "  Pay Interval = "), l->interval_text));
    p = put_fixed(put_text(p, "         I = "), l->rate, 10);
    p = put_fixed(put_text(p, "  C = "), l->compounding, 10);
    p = line_end(line_end(put_text(put_text(p, "  Start Date = "), l->start_date)));
    p = line_end(put_chars(p, '-', 79));
    p = put_text(p, " Pay#   Date     Payment    Princpl   Interest     PrPaid    IntPaid    Balance \r\n");
    p = line_end(line_end(put_chars(p, '-', 79)));
    page->lines = 11;
    return p;
}

static void date_text(char *out, int month, int year)
{
    static const char years[] = "70717273747576777879808182838485868788899091929394959697989900"
                                "0102030405060708091011121314151617181920212223242526272829";
    memcpy(out, month >= 0 && month < 12 ? months[month] : "---", 3);
    out[3] = ' ';
    memcpy(out + 4, year >= 0 && year < 60 ? years + 2 * year : "**", 2);
    out[6] = '\0';
}

/* The schedule file of the loan into a buffer of its own; its length, or 0 for a
 * loan this floor does not cover (additional payments, or one that does not close). */
static size_t schedule(const struct loan *l, char **out, char **mapping_out, size_t *mapped)
{
    if (l->extra_amount != 0 || l->extra_frequency != 0)
        return 0;
    double ppy = l->unit == 'M' ? 12 / l->interval_count : 52 / l->interval_count;
    double growth = l->compounding == 999.99 ? exp(l->rate / 100)
                                             : pow(1 + l->rate / (100 * l->compounding), l->compounding);
    double effective = growth - 1;
    double rate = (pow(1 + effective, 1 / ppy) - 1) * (ppy * 100);
    double i = (rate / ppy) / 100;
    double left = l->payment - i * l->loan_size;
    double n = log(fabs(l->payment / left)) / log(1 + i);
    n = fmod(n, 1) > 0.0009 ? ceil(n) : floor(n);
    double x = pow(1 + i, n);
    double payment = l->loan_size / (fabs(1 - 1 / x) / i);
    int count = !(n >= 1) ? 0 : n >= MOST_PAYMENTS ? MOST_PAYMENTS : (int)n;
    /* The level payment of the split is the same for every row. */
    double level = (x * i / (x - 1)) * l->loan_size;

    int rows_per_page = l->lines_per_page > 12 ? l->lines_per_page - 11 : 1;
    size_t size = (size_t)count * 84 + ((size_t)count / (size_t)rows_per_page + 2) * 1100 + 8192;
    /* Its pages mapped at once; a large one in huge pages where the system has them,
     * so that filling it takes a few faults rather than one for every 4 KiB. */
    size_t huge = (size_t)2 << 20;
    size_t align = size >= huge ? huge : 0;
    size = align ? (size + huge - 1) / huge * huge : size;
    char *mapping = mmap(NULL, size + align, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | (align ? 0 : MAP_POPULATE), -1, 0);
    if (mapping == MAP_FAILED)
        return 0;
    char *buffer = mapping;
    if (align) {
        buffer += (huge - (uintptr_t)mapping % huge) % huge;
        madvise(buffer, size, MADV_HUGEPAGE);
    }
    char *p = buffer;
    struct page page = {1, 0, l->lines_per_page};
    p = header(p, l, &page, 0);
    int month = l->start_month, year = l->start_year, paid = 0;
    double fraction = 0, balance = l->loan_size, principal_paid = 0, interest_paid = 0;
    char date[16];
    for (int k = 1; k <= count; ++k) {
        double principal = level * (1 / pow(1 + i, (n - k) + 1));
        double interest = payment - principal;
        if (balance < payment) {
            principal = balance;
            payment = principal + interest;
        }
        principal_paid = principal_paid + principal;
        interest_paid = interest_paid + interest;
        balance = balance - principal;
        int year_ends;
        if (l->unit == 'M') {
            date_text(date, month, year);
            fraction = fraction + l->interval_count;
            if (fraction >= 1.0) {
                month += (int)(fraction < 12.0 ? fraction : 12.0);
                fraction = 0;
                if (month >= 12) {
                    month = 0;
                    year += year < 32767;
                }
            }
            year_ends = fraction == 0 && month == 0;
        } else {
            if (fraction == 0)
                date_text(date, month, year);
            else
                strcpy(date, "--- --");
            fraction = fraction + l->interval_count;
            if (fraction >= 52.0) {
                year += year < 32767;
                fraction = 0;
            }
            year_ends = l->unit == 'W' && fraction == 0;
        }
        p = put_int(p, paid + 1, 5);
        p = put_text(put_text(p, "  "), date);
        p = put_fixed(put_text(p, " "), payment, 10);
        p = put_fixed(put_text(p, " "), principal, 10);
        p = put_fixed(put_text(p, " "), interest, 10);
        p = put_fixed(put_text(p, " "), principal_paid, 10);
        p = put_fixed(put_text(p, " "), interest_paid, 10);
        p = put_fixed(put_text(p, " "), balance, 10);
        p = put_text(p, " \r\n");
        /* Rows were counted at 84 bytes: wider amounts than that are not covered. */
        if (p > buffer + size - 4096)
            break;
        page.lines += page.lines < 32767;
        int full = page.lines >= page.lines_per_page;
        if (!full && year_ends) {
            p = line_end(p);
            page.lines += page.lines < 32767;
            full = page.lines >= page.lines_per_page;
        }
        if (full && balance > 0.0009)
            p = header(p, l, &page, 1);
        ++paid;
        if (balance <= 0)
            break;
    }
    if (balance > 0.0009 || p > buffer + size - 4096) {
        munmap(mapping, size + align);
        return 0;
    }
    if (page.lines + 8 > page.lines_per_page)
        *p++ = '\f';
    p = put_text(p, "\r\n\r\n--------------\r\nPayout Summary\r\n--------------\r\n\r\n");
    p = put_fixed(put_text(p, "# Payments:"), paid, 12);
    p = put_fixed(put_text(p, "   Total Principal:"), l->loan_size, 12);
    p = put_fixed(put_text(line_end(p), "Total Cost:"), l->loan_size + interest_paid, 12);
    p = line_end(put_fixed(put_text(p, "   Total Interest: "), interest_paid, 12));
    *out = buffer;
    *mapping_out = mapping;
    *mapped = size + align;
    return (size_t)(p - buffer);
}

static int write_all(int fd, const char *bytes, size_t count)
{
    ssize_t n = write(fd, bytes, count);
    return n >= 0 && (size_t)n == count;
}

/* The schedule with one write; 0 when the loan is not covered or the write failed. */
static int write_schedule(const struct loan *l, const char *output)
{
    char *bytes, *mapping;
    size_t mapped;
    size_t size = schedule(l, &bytes, &mapping, &mapped);
    if (size == 0) {
        fprintf(stderr, "plain_schedule: a loan this floor does not cover\n");
        return 0;
    }
    int fd = output ? open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666) : 1;
    int ok = fd >= 0 && write_all(fd, bytes, size);
    if (output && fd >= 0)
        ok = close(fd) == 0 && ok;
    munmap(mapping, mapped);
    return ok;
}

static char *read_whole(const char *path, size_t *size)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return NULL;
    char *bytes = malloc(1 << 20);
    *size = bytes ? fread(bytes, 1, 1 << 20, f) : 0;
    fclose(f);
    return bytes;
}

static int key_mode(const struct loan *l, const char *screen_path)
{
    size_t screen_size;
    char *screen = read_whole(screen_path, &screen_size);
    struct termios t;
    if (!screen || tcgetattr(0, &t) != 0)
        return 1;
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
    char key;
    if (read(0, &key, 1) != 1)
        return 1;
    if (!write_schedule(l, l->file_name) || !write_all(1, screen, screen_size))
        return 1;
    while (read(0, &key, 1) == 1) {
    }
    return 0;
}

static const char *option(const char *arg, const char *name)
{
    size_t n = strlen(name);
    return strncmp(arg, name, n) == 0 ? arg + n : NULL;
}

int main(int argc, char **argv)
{
    struct loan l;
    default_loan(&l);
    if (argc == 4 && strcmp(argv[1], "--key") == 0) {
        if (!read_profile(argv[2], &l))
            return 2;
        return key_mode(&l, argv[3]);
    }
    const char *output = NULL, *value;
    int from_profile = 0;
    for (int a = 1; a < argc; ++a) {
        if ((value = option(argv[a], "--profile="))) {
            if (!read_profile(value, &l))
                return 2;
            from_profile = 1;
        } else if ((value = option(argv[a], "--output="))) {
            output = value;
        } else if ((value = option(argv[a], "--loan="))) {
            l.loan_size = strtod(value, NULL);
        } else if ((value = option(argv[a], "--payment="))) {
            l.payment = strtod(value, NULL);
        } else if ((value = option(argv[a], "--rate="))) {
            l.rate = strtod(value, NULL);
        } else if (strcmp(argv[a], "--schedule") != 0) {
            fprintf(stderr, "usage: %s --profile=FILE [--output=FILE] | --key PROFILE SCREEN | "
                            "--schedule --loan=L --payment=P --rate=I [--output=FILE]\n",
                    argv[0]);
            return 2;
        }
    }
    if (from_profile && !output)
        output = l.file_name;
    return write_schedule(&l, output) ? 0 : 1;
}
