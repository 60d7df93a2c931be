/* The floor of `tallymar --loans=-`: a plain C program, none of the program's code, that
 * reads the same CSV from standard input (a header naming id, loan, payment, rate, payments;
 * no quotes), reads each number once with strtod, works out each loan with the engine's
 * formulas (bench/floor/floor_rows.h) and writes the same records, a buffer at a time.
 * Monthly, compounded 12 times a year, from Jan 93, as the start-up loan.
 *   loans_floor --solve=P     a record a loan: its cells, the payment, the message
 *   loans_floor --schedule    every loan's rows as CSV, its id first */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "floor_rows.h"

enum column { ID, LOAN, PAYMENT, RATE, PAYMENTS, COLUMNS };

static const char *const column_names[COLUMNS] = {"id", "loan", "payment", "rate", "payments"};

static char *read_all(size_t *size)
{
    size_t room = 1 << 20, used = 0;
    char *data = malloc(room + 1);
    for (;;) {
        if (used == room) {
            room *= 2;
            data = realloc(data, room + 1);
        }
        ssize_t n = read(0, data + used, room - used);
        if (n <= 0)
            break;
        used += (size_t)n;
    }
    data[used] = '\0';
    *size = used;
    return data;
}

/* Which column each cell of the header names; the count of cells, or 0 for a name not known. */
static int read_header(const char *line, const char *end, enum column *columns)
{
    int cells = 0;
    while (line < end && cells < COLUMNS) {
        const char *comma = memchr(line, ',', (size_t)(end - line));
        size_t length = (size_t)((comma ? comma : end) - line);
        int c = 0;
        while (c < COLUMNS && (strlen(column_names[c]) != length || memcmp(column_names[c], line, length)))
            ++c;
        if (c == COLUMNS)
            return 0;
        columns[cells++] = (enum column)c;
        line += length + 1;
    }
    return cells;
}

/* The numbers of one line by its columns, the id's text kept; the line's end. */
static const char *read_line(const char *line, const enum column *columns, int cells, double *values,
                             const char **id, size_t *id_size)
{
    const char *p = line;
    for (int c = 0; c < cells; ++c) {
        if (columns[c] == ID) {
            const char *comma = strpbrk(p, ",\n");
            *id = p;
            *id_size = (size_t)((comma ? comma : p + strlen(p)) - p);
            p += *id_size;
        } else {
            char *after;
            values[columns[c]] = strtod(p, &after);
            p = after;
        }
        if (*p == ',')
            ++p;
    }
    return p;
}

/* Whether value rounded to p decimals (half to even, as printf rounds) reads back as value,
 * in whole numbers: value = m / 2^s, value * 10^p = N / 2^s, the rounded n misses by
 * r / 2^s and reads back when 2|r| < 10^p, the half gap to the next double (on the
 * boundary too when m is even, as reading rounds ties to even; the gap below a power of
 * two is half as wide). For 2^-10 <= value < 2^53 and p <= 20, where N stays below 2^121. */
__extension__ typedef unsigned __int128 wide;

static int reads_back(uint64_t m, int s, int p, uint64_t *digits)
{
    wide ten = 1;
    for (int k = 0; k < p; ++k)
        ten *= 10;
    if (s <= 0) {
        *digits = (uint64_t)(((wide)m << -s) * ten);
        return 1;
    }
    wide big = (wide)m * ten;
    wide half = (wide)1 << (s - 1);
    wide n = big >> s;
    wide rest = big - (n << s);
    wide twice;
    if (rest > half || (rest == half && (n & 1))) {
        ++n;
        twice = ((half << 1) - rest) * 2;
    } else {
        twice = rest * 2;
        /* Below a power of two the next double down is half as far. */
        if (rest > 0 && m == 1ull << 52)
            twice *= 2;
    }
    *digits = (uint64_t)n;
    return twice < ten || (twice == ten && !(m & 1));
}

/* The fewest decimals that read back, written: a shortest form has at most 17 digits, and
 * if p decimals read back so do p + 1, so the search goes down from 17 digits. NULL outside
 * the range reads_back covers, for put_held to find the long way. */
static char *put_held_exactly(char *out, double value)
{
    if (!(value >= 0x1p-10 && value < 0x1p53))
        return NULL;
    uint64_t bits = bits_of(value);
    uint64_t m = (bits & ((1ull << 52) - 1)) | 1ull << 52;
    int s = 1075 - (int)(bits >> 52 & 0x7ff);
    int whole_digits = 0;
    for (uint64_t whole = (uint64_t)value; whole > 0; whole /= 10)
        ++whole_digits;
    int p = value >= 1 ? 17 - whole_digits : 20;
    if (p < 0)
        p = 0;
    uint64_t digits, fewer;
    if (!reads_back(m, s, p, &digits))
        return NULL;
    while (p > 0 && reads_back(m, s, p - 1, &fewer)) {
        digits = fewer;
        --p;
    }
    char text[24];
    int count = 0;
    do {
        text[count++] = (char)('0' + (int)(digits % 10));
        digits /= 10;
    } while (digits > 0 || count <= p);
    while (count > p)
        *out++ = text[--count];
    if (p > 0)
        *out++ = '.';
    while (count > 0)
        *out++ = text[--count];
    return out;
}

/* The payment as the loan holds it: the shortest digits that read back as the
 * same double, written without an exponent. */
static char *put_held(char *out, double value)
{
    char *exact = put_held_exactly(out, value);
    if (exact)
        return exact;
    char digits[64];
    int precision = 1;
    while (precision < 17) {
        snprintf(digits, sizeof digits, "%.*e", precision - 1, value);
        if (strtod(digits, NULL) == value)
            break;
        ++precision;
    }
    snprintf(digits, sizeof digits, "%.*e", precision - 1, value);
    int decimals = precision - 1 - atoi(strchr(digits, 'e') + 1);
    return out + sprintf(out, "%.*f", decimals > 0 ? decimals : 0, value);
}

/* --solve=P: the line as read, then ",result,full_result,iterations,message". */
static char *solve(struct sink *s, char *p, const struct loan *l, double payments, const char *line,
                   const char *end)
{
    double rate;
    double i = rate_per_payment(l, &rate);
    double x = pow(1 + i, payments);
    double payment = l->loan_size / (fabs(1 - 1 / x) / i);
    char text[400];
    size_t n = (size_t)(put_plain(text, payment) - text);
    memcpy(p, line, (size_t)(end - line));
    p += end - line;
    *p++ = ',';
    memcpy(p, text, n);
    p += n;
    *p++ = ',';
    p = put_held(p, payment);
    memcpy(p, ",,Payment Size = ", 17);
    p += 17;
    memcpy(p, text, n);
    p += n;
    *p++ = '\n';
    return room(s, p);
}

int main(int argc, char **argv)
{
    int schedules = argc == 2 && strcmp(argv[1], "--schedule") == 0;
    if (argc != 2 || (!schedules && strcmp(argv[1], "--solve=P") != 0)) {
        fprintf(stderr, "usage: %s --solve=P | --schedule (the loans file on standard input)\n", argv[0]);
        return 2;
    }
    size_t size = 0;
    char *input = read_all(&size);
    const char *end_of_input = input + size;
    const char *line = input, *end = memchr(line, '\n', size);
    enum column columns[COLUMNS];
    int cells = end ? read_header(line, end, columns) : 0;
    struct sink s;
    if (cells == 0 || !open_sink(&s, 1, CHUNK, schedules ? MOST_PAYMENTS + 2 : 0))
        return 2;
    char *p = s.bytes;
    if (schedules) {
        static const char head[] = "id,number,date,payment,principal,interest,principal_to_date,"
                                   "interest_to_date,balance,additional,message\n";
        memcpy(p, head, sizeof head - 1);
        p += sizeof head - 1;
    } else {
        memcpy(p, line, (size_t)(end - line));
        p += end - line;
        memcpy(p, ",result,full_result,iterations,message\n", 39);
        p += 39;
    }
    struct loan l;
    default_loan(&l);
    for (line = end + 1; line < end_of_input; line = end + 1) {
        double values[COLUMNS] = {0, 0, 0, 0, 0};
        const char *id = "";
        size_t id_size = 0;
        end = read_line(line, columns, cells, values, &id, &id_size);
        l.loan_size = values[LOAN];
        l.payment = values[PAYMENT];
        l.rate = values[RATE];
        if (!schedules) {
            p = solve(&s, p, &l, values[PAYMENTS], line, end);
            continue;
        }
        char prefix[80];
        if (id_size + 1 > sizeof prefix)
            return 1;
        memcpy(prefix, id, id_size);
        prefix[id_size] = ',';
        struct figures f = loan_figures(&l);
        struct totals t;
        principal_table(s.table, &f);
        p = put_data_rows(&s, p, &l, &f, s.table, CSV_ROWS, prefix, id_size + 1, ",0,\n", &t);
        if (!p) {
            fprintf(stderr, "loans_floor: a loan this floor does not cover\n");
            return 1;
        }
    }
    return close_sink(&s, p) ? 0 : 1;
}
