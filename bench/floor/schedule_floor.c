/* The floor of the schedule figures: the least work that leaves the bytes of
 * `tallymar --schedule` (text format). The same formulas as the engine
 * (core/loan/solvers.cpp, core/loan/amortization.cpp) in the same order; the per-row power
 * (1 + i)^m from a double-double recurrence, with a call of the C library's pow
 * wherever the recurrence's rounding lies near a tie, so that every bit equals
 * pow's; amounts from their integer cents with a table of digit triples; the
 * unchanging payment text and page header made once; one buffer, one write.
 * No safe replacement (temporary file and rename), no refusal pre-run, no
 * buffered stream. Built -O2, SSE2, statically linked (no dynamic loader).
 *
 *   schedule_floor --profile=PROFILE [--output=FILE]
 *       the schedule of a 388-byte loan profile, to FILE or to the profile's file name
 *   schedule_floor --key PROFILE SCREEN
 *       in a terminal: waits for one key, writes the profile's schedule, then the
 *       bytes of file SCREEN to the terminal with one write, and waits again
 *   schedule_floor --schedule --loan=L --payment=P --rate=I [--output=FILE]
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
static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
static const char years[] = "70717273747576777879808182838485868788899091929394959697989900"
                            "0102030405060708091011121314151617181920212223242526272829";

/* "000" to "999", three places each (and a pad byte, so that four can be loaded at once). */
static const char digit_triples[3001] =
    "000001002003004005006007008009010011012013014015016017018019020021022023024"
    "025026027028029030031032033034035036037038039040041042043044045046047048049"
    "050051052053054055056057058059060061062063064065066067068069070071072073074"
    "075076077078079080081082083084085086087088089090091092093094095096097098099"
    "100101102103104105106107108109110111112113114115116117118119120121122123124"
    "125126127128129130131132133134135136137138139140141142143144145146147148149"
    "150151152153154155156157158159160161162163164165166167168169170171172173174"
    "175176177178179180181182183184185186187188189190191192193194195196197198199"
    "200201202203204205206207208209210211212213214215216217218219220221222223224"
    "225226227228229230231232233234235236237238239240241242243244245246247248249"
    "250251252253254255256257258259260261262263264265266267268269270271272273274"
    "275276277278279280281282283284285286287288289290291292293294295296297298299"
    "300301302303304305306307308309310311312313314315316317318319320321322323324"
    "325326327328329330331332333334335336337338339340341342343344345346347348349"
    "350351352353354355356357358359360361362363364365366367368369370371372373374"
    "375376377378379380381382383384385386387388389390391392393394395396397398399"
    "400401402403404405406407408409410411412413414415416417418419420421422423424"
    "425426427428429430431432433434435436437438439440441442443444445446447448449"
    "450451452453454455456457458459460461462463464465466467468469470471472473474"
    "475476477478479480481482483484485486487488489490491492493494495496497498499"
    "500501502503504505506507508509510511512513514515516517518519520521522523524"
    "525526527528529530531532533534535536537538539540541542543544545546547548549"
    "550551552553554555556557558559560561562563564565566567568569570571572573574"
    "575576577578579580581582583584585586587588589590591592593594595596597598599"
    "600601602603604605606607608609610611612613614615616617618619620621622623624"
    "625626627628629630631632633634635636637638639640641642643644645646647648649"
    "650651652653654655656657658659660661662663664665666667668669670671672673674"
    "675676677678679680681682683684685686687688689690691692693694695696697698699"
    "700701702703704705706707708709710711712713714715716717718719720721722723724"
    "725726727728729730731732733734735736737738739740741742743744745746747748749"
    "750751752753754755756757758759760761762763764765766767768769770771772773774"
    "775776777778779780781782783784785786787788789790791792793794795796797798799"
    "800801802803804805806807808809810811812813814815816817818819820821822823824"
    "825826827828829830831832833834835836837838839840841842843844845846847848849"
    "850851852853854855856857858859860861862863864865866867868869870871872873874"
    "875876877878879880881882883884885886887888889890891892893894895896897898899"
    "900901902903904905906907908909910911912913914915916917918919920921922923924"
    "925926927928929930931932933934935936937938939940941942943944945946947948949"
    "950951952953954955956957958959960961962963964965966967968969970971972973974"
    "975976977978979980981982983984985986987988989990991992993994995996997998999";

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

static uint64_t bits_of(double d)
{
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

/* printf's "%*.2f", any amount: the general case (header figures, wide amounts). */
static char *put_fixed_general(char *p, double value, int width)
{
    char text[400];
    int length = snprintf(text, sizeof text, "%*.2f", width, value);
    memcpy(p, text, (size_t)length);
    return p + length;
}

/* The whole cents of |value| from its exact binary value, ties to even, as printf rounds:
 * for a magnitude below 2^52 (bits without the sign). */
static uint64_t exact_cents(uint64_t magnitude)
{
    int shift = 1075 - (int)(magnitude >> 52);
    if (shift >= 62)
        return 0;
    uint64_t product = ((magnitude & ((UINT64_C(1) << 52) - 1)) | UINT64_C(1) << 52) * 100;
    uint64_t half = UINT64_C(1) << (shift - 1);
    return (product + (half - 1) + ((product >> shift) & 1)) >> shift;
}

static uint32_t triple(uint32_t n)
{
    uint32_t t;
    memcpy(&t, digit_triples + 3 * n, 4);
    return t & 0xffffff;
}

/* printf's "%10.2f". The cents from the double product 100 |v| rounded by adding and taking
 * away 1.5 * 2^52: below 10^9 that product lies within 2^-23 of the exact one, so its
 * rounding is the exact one's unless it lies within 2^-16 of a half cent (then, and for a
 * tie, the exact cents decide). The ten places put together in a register from three
 * look-ups of the digit-triple table, the leading zeros blanked at once. */
static inline char *put10(char *p, double value)
{
    const double shifter = 6755399441055744.0;
    uint64_t bits = bits_of(value);
    double magnitude = fabs(value);
    double hundredfold = magnitude * 100;
    if (!(hundredfold < 999999999.5))
        return put_fixed_general(p, value, 10);
    double shifted = hundredfold + shifter;
    double off = fabs(hundredfold - (shifted - shifter));
    uint32_t c = (uint32_t)(bits_of(shifted) - bits_of(shifter));
    if (off > 0.5 - 1.0 / 65536)
        c = (uint32_t)exact_cents(bits & ~(UINT64_C(1) << 63));
    uint32_t millions = c / 1000000, all_thousands = c / 1000;
    uint32_t thousands = all_thousands - millions * 1000, units = c - all_thousands * 1000;
    uint32_t last = triple(units);
    /* Places 0-7, place 0 in the low byte: ddd ddd d '.'; places 8-9 the cents' last two. */
    uint64_t head = (uint64_t)triple(millions) | (uint64_t)triple(thousands) << 24 |
                    (uint64_t)(last & 0xff) << 48 | (uint64_t)'.' << 56;
    uint16_t tail = (uint16_t)(last >> 8);
    /* The leading '0's, up to the units' place (6), which always shows. */
    uint64_t marks = (head ^ UINT64_C(0x3030303030303030)) | UINT64_C(1) << 48;
    int zeros = __builtin_ctzll(marks) >> 3;
    uint64_t blank = (UINT64_C(1) << (8 * zeros)) - 1;
    head = (head & ~blank) | (UINT64_C(0x2020202020202020) & blank);
    if (bits >> 63) {
        if (zeros == 0)
            return put_fixed_general(p, value, 10);
        head ^= (uint64_t)(' ' ^ '-') << (8 * (zeros - 1));
    }
    memcpy(p, &head, 8);
    memcpy(p + 8, &tail, 2);
    return p + 10;
}

static char *put_fixed(char *p, double value, int width)
{
    return width == 10 ? put10(p, value) : put_fixed_general(p, value, width);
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

/* The engine's loan figures: the rate per payment, the count and the level payment. */
struct figures {
    double i, n, payment, level, growth;
    int count;
};

static struct figures loan_figures(const struct loan *l)
{
    struct figures f;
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
    f.i = i;
    f.n = n;
    f.payment = l->loan_size / (fabs(1 - 1 / x) / i);
    f.count = !(n >= 1) ? 0 : n >= MOST_PAYMENTS ? MOST_PAYMENTS : (int)n;
    f.level = (x * i / (x - 1)) * l->loan_size;
    f.growth = 1 + i;
    return f;
}

/* powers[m] = pow(g, m) for m = 1..count, bit for bit. The recurrence carries g^m as
 * hi + lo (Dekker's exact product with g split once); hi is the nearest double to
 * hi + lo, so it is pow's answer unless the true power lies near a midpoint between
 * two doubles: within the recurrence's own error (below 2^-80 of a unit in the last
 * place here) or pow's (glibc: within 0.54 units in the last place, the excess over
 * 0.5 growing with |m log g|). There, and for anything unusual, pow decides.
 * Returns the number of pow calls. */
static int power_table(double *powers, double g, int count, double *tie_margin_out)
{
    const double splitter = 134217729.0; /* 2^27 + 1 */
    double c = splitter * g;
    double gh = c - (c - g), gl = g - gh;
    double span = fabs((double)count * log(g));
    double margin = 0.015 + span * 6e-5;
    if (tie_margin_out)
        *tie_margin_out = margin;
    int calls = 0;
    if (count < 1)
        return 0;
    powers[1] = g;
    double hi = g, lo = 0;
    int trust = margin < 0.4 && g > 1 && g < 2;
    for (int m = 2; m <= count; ++m) {
        double s = splitter * hi;
        double ah = s - (s - hi), al = hi - ah;
        double p = hi * g;
        double e = ((ah * gh - p) + ah * gl + al * gh) + al * gl;
        double low = e + lo * g;
        double sum = p + low;
        lo = low - (sum - p);
        hi = sum;
        /* The spacing of doubles above hi, from its exponent. */
        uint64_t b = bits_of(hi);
        uint64_t exponent = b >> 52;
        double ulp;
        uint64_t ub = (exponent - 52) << 52;
        memcpy(&ulp, &ub, sizeof ulp);
        double off = fabs(fabs(lo) - 0.5 * ulp);
        if (!trust || !(exponent > 52 && exponent < 2000) || (b & ((UINT64_C(1) << 52) - 1)) == 0 ||
            off < margin * ulp) {
            powers[m] = pow(g, (double)m);
            ++calls;
        } else {
            powers[m] = hi;
        }
    }
    return calls;
}

/* The schedule file of the loan into a buffer of its own; its length, or 0 for a
 * loan this floor does not cover (additional payments, or one that does not close). */
static size_t schedule(const struct loan *l, char **out, char **mapping_out, size_t *mapped)
{
    if (l->extra_amount != 0 || l->extra_frequency != 0)
        return 0;
    struct figures f = loan_figures(l);
    int count = f.count;
    double payment = f.payment;

    int rows_per_page = l->lines_per_page > 12 ? l->lines_per_page - 11 : 1;
    size_t table = ((size_t)count + 2) * sizeof(double);
    size_t size = (size_t)count * 84 + ((size_t)count / (size_t)rows_per_page + 2) * 1100 + 8192;
    /* Its pages mapped at once; a large one in huge pages where the system has them,
     * so that filling it takes a few faults rather than one for every 4 KiB. */
    size_t huge = (size_t)2 << 20;
    size_t total = size + table;
    size_t align = total >= huge ? huge : 0;
    total = align ? (total + huge - 1) / huge * huge : total;
    char *mapping = mmap(NULL, total + align, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | (align ? 0 : MAP_POPULATE), -1, 0);
    if (mapping == MAP_FAILED)
        return 0;
    char *buffer = mapping;
    if (align) {
        buffer += (huge - (uintptr_t)mapping % huge) % huge;
        madvise(buffer, total, MADV_HUGEPAGE);
    }
    double *principals = (double *)(void *)(buffer + (total - table));
    power_table(principals, f.growth, count, NULL);
    for (int m = 1; m <= count; ++m)
        principals[m] = f.level * (1 / principals[m]);

    char rest[1024];
    size_t rest_size = header_rest(rest, l);
    int page_number = 1;
    char *p = header(buffer, &page_number, rest, rest_size, 0);
    int lines = 11, lines_per_page = l->lines_per_page;

    /* The payment's text, the same on every row but perhaps the last. */
    char payment_text[10];
    put10(payment_text, payment);
    double payment_kept = payment;
    /* The row number's five places, stepped by one. */
    char number[5] = {' ', ' ', ' ', ' ', '0'};
    int number_digits = 1;

    int month = l->start_month, year = l->start_year, paid = 0, monthly = l->unit == 'M';
    double fraction = 0, balance = l->loan_size, principal_paid = 0, interest_paid = 0;
    double step = l->interval_count;
    char date[6];
    char *limit = buffer + size - 4096;
    for (int k = 1; k <= count; ++k) {
        double principal = principals[count - k + 1];
        double interest = payment - principal;
        if (balance < payment) {
            principal = balance;
            payment = principal + interest;
        }
        principal_paid = principal_paid + principal;
        interest_paid = interest_paid + interest;
        balance = balance - principal;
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
        /* Rows were counted at 84 bytes: wider amounts than that are not covered. */
        if (p > limit)
            break;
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
        ++paid;
        if (balance <= 0)
            break;
    }
    (void)number_digits;
    if (!p || balance > 0.0009 || p > limit) {
        munmap(mapping, total + align);
        return 0;
    }
    if (lines + 8 > lines_per_page)
        *p++ = '\f';
    p = put_text(p, "\r\n\r\n--------------\r\nPayout Summary\r\n--------------\r\n\r\n");
    p = put_fixed(put_text(p, "# Payments:"), paid, 12);
    p = put_fixed(put_text(p, "   Total Principal:"), l->loan_size, 12);
    p = put_fixed(put_text(line_end(p), "Total Cost:"), l->loan_size + interest_paid, 12);
    p = line_end(put_fixed(put_text(p, "   Total Interest: "), interest_paid, 12));
    *out = buffer;
    *mapping_out = mapping;
    *mapped = total + align;
    return (size_t)(p - buffer);
}

static int write_all(int fd, const char *bytes, size_t count)
{
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n <= 0)
            return 0;
        bytes += n;
        count -= (size_t)n;
    }
    return 1;
}

/* The schedule with one write; 0 when the loan is not covered or the write failed. */
static int write_schedule(const struct loan *l, const char *output)
{
    char *bytes, *mapping;
    size_t mapped;
    size_t size = schedule(l, &bytes, &mapping, &mapped);
    if (size == 0) {
        static const char why[] = "schedule_floor: a loan this floor does not cover\n";
        (void)!write(2, why, sizeof why - 1);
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
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return NULL;
    char *bytes = malloc(1 << 20);
    ssize_t n = bytes ? read(fd, bytes, 1 << 20) : -1;
    close(fd);
    *size = n > 0 ? (size_t)n : 0;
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
    if (argc == 4 && strcmp(argv[1], "--key") == 0) {
        if (!read_profile(argv[2], &l))
            return 2;
        return key_mode(&l, argv[3]);
    }
    if (argc == 4 && strcmp(argv[1], "--check-powers-random") == 0)
        return check_random_powers(atoi(argv[2]), strtoull(argv[3], NULL, 10));
    const char *output = NULL, *value;
    int from_profile = 0, powers = 0;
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
    return write_schedule(&l, output) ? 0 : 1;
}
