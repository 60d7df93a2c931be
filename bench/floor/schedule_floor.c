/* The floor of the schedule figures: the least work that leaves the bytes of
 * `tallymar --schedule` (text, CSV or JSON). The same formulas as the engine
 * (core/loan/solvers.cpp, core/loan/amortization.cpp) in the same order; the per-row power
 * (1 + i)^m from a double-double recurrence, with a call of the C library's pow
 * wherever the recurrence's rounding lies near a tie, so that every bit equals
 * pow's; amounts from their integer cents with a table of digit triples; the
 * unchanging payment text and page header made once; one buffer, one write. A file
 * replaced as the program replaces it (a new file beside it, renamed over it, its
 * permissions and owner kept); no refusal pre-run, no buffered stream. Built -O2, SSE2,
 * statically linked (no dynamic loader).
 *
 *   schedule_floor --profile=PROFILE [--output=FILE]
 *       the schedule of a 388-byte loan profile, to FILE or to the profile's file name
 *   schedule_floor --key PROFILE SCREEN [QUESTION]
 *       in a terminal: waits for one key, writes the profile's schedule, then the
 *       bytes of file SCREEN to the terminal with one write, and waits again; with
 *       QUESTION, the new file written whole first shows those bytes and waits for the
 *       key that answers them before it is renamed over the old one, as the program asks
 *       before it replaces a file
 *   schedule_floor --schedule --loan=L --payment=P --rate=I [--format=text|csv|json]
 *                  [--output=FILE]
 *       the default loan record with L, P and I (monthly, compounded 12 times a
 *       year, from Jan 93), to FILE or to standard output; N is not needed
 *   schedule_floor --check-powers [--profile=PROFILE | --loan=L --payment=P --rate=I]
 *       every row's power from the recurrence against pow itself; prints the
 *       rows, the pow calls and the mismatches (status 1 on any mismatch)
 *   schedule_floor --check-powers-random COUNT SEED
 *       the same for COUNT random monthly loans (loan size, rate, 2 to 32,767 payments)
 */
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "floor_rows.h"

static const char version[] = "Tallymar v2.4c3 ";
static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
static const char years[] = "70717273747576777879808182838485868788899091929394959697989900"
                            "0102030405060708091011121314151617181920212223242526272829";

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
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return 0;
    ssize_t got = read(fd, b, sizeof b);
    close(fd);
    if (got != (ssize_t)sizeof b || u16_at(b + 40) != 0x1234 || u16_at(b + 386) != 0x5678)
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

/* "%d" of a count that is never negative. */
static char *put_count(char *p, int value)
{
    char text[16];
    char *q = text + sizeof text;
    unsigned v = (unsigned)value;
    do {
        *--q = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    size_t length = (size_t)(text + sizeof text - q);
    memcpy(p, q, length);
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
    if (count > 0) {
        memset(p, c, (size_t)count);
        p += count;
    }
    return p;
}

static char *line_end(char *p)
{
    memcpy(p, "\r\n", 2);
    return p + 2;
}

/* Characters of a UTF-8 text as a screen shows them: bytes that start a character. */
static int utf8_chars(const char *s)
{
    int n = 0;
    for (; *s; ++s)
        n += ((unsigned char)*s & 0xc0) != 0x80;
    return n;
}

/* The page header after its "Page N" line: the same on every page, so made once. */
static size_t header_rest(char *out, const struct loan *l)
{
    char *p = out;
    p = put_chars(p, ' ', (80 - utf8_chars(l->name)) / 2);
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
    return (size_t)(p - out);
}

static char *header(char *p, int *page_number, const char *rest, size_t rest_size, int feed)
{
    if (feed)
        *p++ = '\f';
    p = put_chars(p, ' ', 71);
    memcpy(p, "Page ", 5);
    p = line_end(put_count(p + 5, *page_number));
    if (*page_number < 32767)
        ++*page_number;
    memcpy(p, rest, rest_size);
    return p + rest_size;
}

/* The schedule file of the loan, out to s; its last bytes, or NULL for a loan this floor
 * does not cover (additional payments, or one that does not close). */
static char *text_schedule(const struct loan *l, const struct figures *figures, struct sink *s)
{
    if (l->extra_amount != 0 || l->extra_frequency != 0)
        return NULL;
    struct figures f = *figures;
    int count = f.count;
    double payment = f.payment;
    double *principals = s->table;
    principal_table(principals, &f);

    char rest[1024];
    size_t rest_size = header_rest(rest, l);
    int page_number = 1;
    char *p = header(s->bytes, &page_number, rest, rest_size, 0);
    int lines = 11, lines_per_page = l->lines_per_page;

    /* The payment's text, the same on every row but perhaps the last. */
    char payment_text[10];
    put10(payment_text, payment);
    double payment_kept = payment;
    /* The row number's five places, stepped by one. */
    char number[5] = {' ', ' ', ' ', ' ', '0'};
    int number_digits = 1;

    int month = l->start_month, year = l->start_year, paid = 0, monthly = l->unit == 'M';
    double fraction = 0;
    double step = l->interval_count;
    char date[6];
    struct paying paying = {payment, l->loan_size, 0, 0};
    for (int k = 1; k <= count; ++k) {
        double principal, interest;
        pay_row(&paying, principals[count - k + 1], &principal, &interest);
        payment = paying.payment;
        double principal_paid = paying.principal_paid, interest_paid = paying.interest_paid;
        double balance = paying.balance;
        int year_ends;
        if (monthly) {
            memcpy(date, month >= 0 && month < 12 ? months + 3 * month : "---", 3);
            date[3] = ' ';
            memcpy(date + 4, year >= 0 && year < 60 ? years + 2 * year : "**", 2);
            fraction = fraction + step;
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
            if (fraction == 0) {
                memcpy(date, month >= 0 && month < 12 ? months + 3 * month : "---", 3);
                date[3] = ' ';
                memcpy(date + 4, year >= 0 && year < 60 ? years + 2 * year : "**", 2);
            } else {
                memcpy(date, "--- --", 6);
            }
            fraction = fraction + step;
            if (fraction >= 52.0) {
                year += year < 32767;
                fraction = 0;
            }
            year_ends = l->unit == 'W' && fraction == 0;
        }
        /* The number, one up: the last place stepped, carried leftwards. */
        {
            int at = 4;
            while (at >= 0 && number[at] == '9')
                number[at--] = '0';
            if (at < 0) {
                p = NULL; /* 100,000 rows: never, the count stops at 32,767 */
                break;
            }
            if (number[at] == ' ') {
                number[at] = '1';
                ++number_digits;
            } else {
                ++number[at];
            }
        }
        memcpy(p, number, 5);
        memcpy(p + 5, "  ", 2);
        memcpy(p + 7, date, 6);
        p[13] = ' ';
        if (payment != payment_kept) {
            put10(payment_text, payment);
            payment_kept = payment;
        }
        memcpy(p + 14, payment_text, 10);
        p[24] = ' ';
        p = put10(p + 25, principal);
        *p++ = ' ';
        p = put10(p, interest);
        *p++ = ' ';
        p = put10(p, principal_paid);
        *p++ = ' ';
        p = put10(p, interest_paid);
        *p++ = ' ';
        p = put10(p, balance);
        memcpy(p, " \r\n", 3);
        p += 3;
        lines += lines < 32767;
        int full = lines >= lines_per_page;
        if (!full && year_ends) {
            p = line_end(p);
            lines += lines < 32767;
            full = lines >= lines_per_page;
        }
        if (full && balance > 0.0009) {
            p = header(p, &page_number, rest, rest_size, 1);
            lines = 11;
        }
        p = room(s, p);
        ++paid;
        if (paying.balance <= 0)
            break;
    }
    (void)number_digits;
    if (!p || paying.balance > 0.0009)
        return NULL;
    if (lines + 8 > lines_per_page)
        *p++ = '\f';
    p = put_text(p, "\r\n\r\n--------------\r\nPayout Summary\r\n--------------\r\n\r\n");
    p = put_fixed(put_text(p, "# Payments:"), paid, 12);
    p = put_fixed(put_text(p, "   Total Principal:"), l->loan_size, 12);
    p = put_fixed(put_text(line_end(p), "Total Cost:"), l->loan_size + paying.interest_paid, 12);
    return line_end(put_fixed(put_text(p, "   Total Interest: "), paying.interest_paid, 12));
}

/* The shortest text that reads back as the same double: fixed from 1e-6 up to 1e16, else
 * fixed or with an exponent, whichever is shorter, fixed on a tie. */
static char *put_shortest(char *p, double value)
{
    char fixed[400], exponent[40];
    double size = fabs(value);
    int digits = 1;
    for (; digits < 17; ++digits) {
        snprintf(exponent, sizeof exponent, "%.*e", digits - 1, value);
        if (strtod(exponent, NULL) == value)
            break;
    }
    snprintf(exponent, sizeof exponent, "%.*e", digits - 1, value);
    int power = atoi(strchr(exponent, 'e') + 1);
    int places = digits - 1 - power;
    snprintf(fixed, sizeof fixed, "%.*f", places > 0 ? places : 0, value);
    /* %e's one digit before its point written alone, as to_chars writes it: 1e+06. */
    char shown[40];
    char *point = strchr(exponent, '.'), *e = strchr(exponent, 'e');
    if (point && digits == 1) {
        snprintf(shown, sizeof shown, "%.*s%s", (int)(point - exponent), exponent, e);
    } else {
        snprintf(shown, sizeof shown, "%s", exponent);
    }
    int plain = size == 0 || (size >= 1e-6 && size < 1e16);
    const char *text = plain || strlen(fixed) <= strlen(shown) ? fixed : shown;
    return put_text(p, text);
}

static char *put_key(char *p, const char *key) { return put_text(put_text(put_text(p, ",\""), key), "\":"); }

/* A text of plain characters between quotes; NULL for one that JSON would escape. */
static char *put_string(char *p, const char *text)
{
    for (const char *c = text; *c; ++c)
        if (*c == '"' || *c == '\\' || (unsigned char)*c < 0x20)
            return NULL;
    *p++ = '"';
    p = put_text(p, text);
    *p++ = '"';
    return p;
}

/* The loan object before the rows, as the JSON document begins. */
static char *json_loan(char *p, const struct loan *l, const struct figures *f)
{
    double ppy = l->unit == 'M' ? 12 / l->interval_count : 52 / l->interval_count;
    p = put_shortest(put_text(p, "{\"loan\":{\"loan_size\":"), l->loan_size);
    p = put_shortest(put_key(p, "payment_size"), l->payment);
    p = put_shortest(put_key(p, "interest_rate"), l->rate);
    p = put_shortest(put_key(p, "compounding"), l->compounding);
    p = put_count(put_key(p, "num_payments"), f->count);
    p = put_string(put_text(p, ",\"interval\":{\"text\":"), l->interval_text);
    if (!p)
        return NULL;
    p = put_shortest(put_key(p, "count"), l->interval_count);
    p = put_text(p, ",\"unit\":\"M\"}");
    p = put_shortest(put_key(p, "payments_per_year"), ppy);
    p = put_shortest(put_key(p, "extra_amount"), l->extra_amount);
    p = put_shortest(put_key(p, "extra_frequency"), l->extra_frequency);
    p += sprintf(p, ",\"start_date\":\"%04d-%02d\"", 1970 + l->start_year, l->start_month + 1);
    p = put_count(put_key(p, "lines_per_page"), l->lines_per_page);
    p = put_string(put_key(p, "name"), l->name);
    if (!p)
        return NULL;
    p = put_shortest(put_key(p, "annual_rate_compounded_per_payment"), f->rate);
    return put_text(p, "},\"rows\":[");
}

/* The schedule as CSV or as the JSON document, out to s; its last bytes, or NULL for a loan
 * not covered. */
static char *data_schedule(const struct loan *l, const struct figures *f, enum data_form form,
                           struct sink *s)
{
    if (f->count < 1 || l->unit != 'M')
        return NULL;
    principal_table(s->table, f);
    char *p = s->bytes;
    p = form == JSON_ROWS ? json_loan(p, l, f)
                          : put_text(p, "number,date,payment,principal,interest,principal_to_date,"
                                        "interest_to_date,balance,additional\n");
    struct totals t;
    if (p)
        p = put_data_rows(s, p, l, f, s->table, form, "", 0, ",0\n", &t);
    if (p && form == JSON_ROWS) {
        p = put_count(put_text(p, "],\"summary\":{\"payments\":"), t.paid);
        p = put_plain(put_key(p, "total_cost"), l->loan_size + t.interest_paid);
        p = put_plain(put_key(p, "principal"), l->loan_size);
        p = put_plain(put_key(p, "interest"), t.interest_paid);
        p = put_text(p, "},\"without_additional\":null}\n");
    }
    return p;
}

/* A file being replaced: the new file beside the target, and what the target had. */
struct replacement {
    const char *path;
    char temp[4200];
    sigset_t before;
};

/* The program's crash-safe replacement of a file, with the least work: a new file beside the
 * target, made with the target's permissions, its owner and group kept where they differ,
 * written whole and renamed over the target (no fsync, as the program). The signals that end
 * a process held meanwhile, so that none leaves the new file's name behind. The new file's
 * descriptor, or -1. */
static int begin_replacement(struct replacement *r, const char *path)
{
    struct stat old;
    int existed = lstat(path, &old) == 0;
    if (existed && (!S_ISREG(old.st_mode) || old.st_nlink != 1))
        return -1; /* links and devices: not what the figures time */
    /* Only a file the user may write is replaced, as '>' would write it. */
    if (existed && faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0)
        return -1;
    mode_t mode = existed ? old.st_mode & 0777 : 0666 & ~umask(0);
    r->path = path;
    if (snprintf(r->temp, sizeof r->temp, "%s.%d", path, (int)getpid()) >= (int)sizeof r->temp)
        return -1;
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGHUP);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGQUIT);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, &r->before);
    int fd = open(r->temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    struct stat now;
    if (fd >= 0 && existed && fstat(fd, &now) == 0 &&
        (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
        /* Not the user's to give away: the new file is theirs, as the program's is. */
    }
    if (fd < 0)
        sigprocmask(SIG_SETMASK, &r->before, NULL);
    return fd;
}

/* The new file closed and renamed over the target, or removed when ok is 0. */
static int end_replacement(struct replacement *r, int fd, int ok)
{
    ok = close(fd) == 0 && ok;
    ok = ok && rename(r->temp, r->path) == 0;
    if (!ok)
        unlink(r->temp);
    sigprocmask(SIG_SETMASK, &r->before, NULL);
    return ok;
}

enum form { TEXT_FORM, CSV_FORM, JSON_FORM };

/* The schedule in its form, a buffer at a time, a file replaced as the program replaces it;
 * 0 when the loan is not covered or a write failed. */
static int write_schedule(const struct loan *l, enum form form, const char *output,
                          const char *question, size_t question_size)
{
    struct figures f = loan_figures(l);
    struct replacement r;
    int fd = output ? begin_replacement(&r, output) : 1;
    struct sink s;
    size_t rows = (size_t)(f.count > 0 ? f.count : 0);
    size_t row_bytes = form == JSON_FORM ? 200 : form == CSV_FORM ? 70 : 100;
    if (fd < 0 || !open_sink(&s, fd, rows * row_bytes + 2048, rows + 2)) {
        if (output && fd >= 0)
            end_replacement(&r, fd, 0);
        return 0;
    }
    char *end = form == TEXT_FORM ? text_schedule(l, &f, &s)
                                  : data_schedule(l, &f, form == JSON_FORM ? JSON_ROWS : CSV_ROWS, &s);
    int ok = close_sink(&s, end ? end : s.bytes) && end;
    if (!end) {
        static const char why[] = "schedule_floor: a loan this floor does not cover\n";
        (void)!write(2, why, sizeof why - 1);
    }
    /* Before an existing file is replaced: the question, and the key that answers it. */
    char key;
    if (ok && question && (!write_all(1, question, question_size) || read(0, &key, 1) != 1))
        ok = 0;
    return output ? end_replacement(&r, fd, ok) : ok;
}

static char *read_whole(const char *path, size_t *size)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return NULL;
    char *bytes = malloc(1 << 20);
    ssize_t n = bytes ? read(fd, bytes, 1 << 20) : -1;
    close(fd);
    *size = n > 0 ? (size_t)n : 0;
    return bytes;
}

static int key_mode(const struct loan *l, const char *screen_path, const char *question_path)
{
    size_t screen_size, question_size = 0;
    char *screen = read_whole(screen_path, &screen_size);
    char *question = question_path ? read_whole(question_path, &question_size) : NULL;
    struct termios t;
    if (!screen || (question_path && !question) || tcgetattr(0, &t) != 0)
        return 1;
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
    char key;
    if (read(0, &key, 1) != 1)
        return 1;
    if (!write_schedule(l, TEXT_FORM, l->file_name, question, question_size) ||
        !write_all(1, screen, screen_size))
        return 1;
    while (read(0, &key, 1) == 1) {
    }
    return 0;
}

static int check_powers(const struct loan *l)
{
    struct figures f = loan_figures(l);
    if (f.count < 1)
        return 2;
    double *powers = malloc(((size_t)f.count + 2) * sizeof(double));
    if (!powers)
        return 2;
    double margin;
    int calls = power_table(powers, f.growth, f.count, &margin);
    int wrong = 0;
    for (int m = 1; m <= f.count; ++m)
        if (bits_of(powers[m]) != bits_of(pow(f.growth, (double)m))) {
            if (++wrong <= 5)
                printf("row power m=%d: %a, pow %a\n", m, powers[m], pow(f.growth, (double)m));
        }
    printf("%d powers, %d pow calls (tie margin %.4f ulp), %d differ from pow\n", f.count, calls,
           margin, wrong);
    free(powers);
    return wrong ? 1 : 0;
}

/* A small generator of its own, so that the loans are the same on every system. */
static double uniform(uint64_t *state)
{
    *state = *state * UINT64_C(6364136223846793005) + UINT64_C(1442695040888963407);
    return (double)(*state >> 11) * 0x1p-53;
}

static int check_random_powers(int count, uint64_t seed)
{
    long rows = 0, calls = 0, wrong = 0;
    int loans = 0;
    for (int t = 0; t < count; ++t) {
        double rate = uniform(&seed) < 0.5 ? 0.01 + 3 * uniform(&seed) : 0.05 + 40 * uniform(&seed);
        int n = uniform(&seed) < 0.5 ? 2 + (int)(400 * uniform(&seed)) : 2 + (int)(32765 * uniform(&seed));
        double g = 1 + (rate / 12) / 100;
        double *powers = malloc(((size_t)n + 2) * sizeof(double));
        if (!powers)
            return 2;
        calls += power_table(powers, g, n, NULL);
        for (int m = 1; m <= n; ++m)
            if (bits_of(powers[m]) != bits_of(pow(g, (double)m))) {
                if (++wrong <= 5)
                    printf("g=%a m=%d: %a, pow %a\n", g, m, powers[m], pow(g, (double)m));
            }
        rows += n;
        ++loans;
        free(powers);
    }
    printf("%d loans, %ld row powers, %ld pow calls (%.1f %%), %ld differ from pow\n", loans, rows,
           calls, 100.0 * (double)calls / (double)(rows ? rows : 1), wrong);
    return wrong ? 1 : 0;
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
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "--key") == 0) {
        if (!read_profile(argv[2], &l))
            return 2;
        return key_mode(&l, argv[3], argc == 5 ? argv[4] : NULL);
    }
    if (argc == 4 && strcmp(argv[1], "--check-powers-random") == 0)
        return check_random_powers(atoi(argv[2]), strtoull(argv[3], NULL, 10));
    const char *output = NULL, *value;
    int from_profile = 0, powers = 0;
    enum form form = TEXT_FORM;
    for (int a = 1; a < argc; ++a) {
        if ((value = option(argv[a], "--profile="))) {
            if (!read_profile(value, &l))
                return 2;
            from_profile = 1;
        } else if ((value = option(argv[a], "--format="))) {
            if (strcmp(value, "csv") == 0)
                form = CSV_FORM;
            else if (strcmp(value, "json") == 0)
                form = JSON_FORM;
            else if (strcmp(value, "text") != 0)
                return 2;
        } else if ((value = option(argv[a], "--output="))) {
            output = value;
        } else if ((value = option(argv[a], "--loan="))) {
            l.loan_size = strtod(value, NULL);
        } else if ((value = option(argv[a], "--payment="))) {
            l.payment = strtod(value, NULL);
        } else if ((value = option(argv[a], "--rate="))) {
            l.rate = strtod(value, NULL);
        } else if (strcmp(argv[a], "--check-powers") == 0) {
            powers = 1;
        } else if (strcmp(argv[a], "--schedule") != 0) {
            fprintf(stderr, "usage: %s --profile=FILE [--output=FILE] | --key PROFILE SCREEN | "
                            "--schedule --loan=L --payment=P --rate=I [--output=FILE] | "
                            "--check-powers [...]\n",
                    argv[0]);
            return 2;
        }
    }
    if (powers)
        return check_powers(&l);
    if (from_profile && !output)
        output = l.file_name;
    return write_schedule(&l, form, output, NULL, 0) ? 0 : 1;
}
