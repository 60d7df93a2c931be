/* What the plain C floors share: the loan's figures by the engine's formulas in the same
 * order, every row's power (1 + i)^m equal to pow's bit for bit, and printf's "%.2f" of an
 * amount from its integer cents. Only libc and libm. */
#ifndef TALLYMAR_FLOOR_ROWS_H
#define TALLYMAR_FLOOR_ROWS_H

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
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

static inline void default_loan(struct loan *l)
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

static inline uint64_t bits_of(double d)
{
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

/* printf's "%*.2f", any amount: the general case (header figures, wide amounts). */
static inline char *put_fixed_general(char *p, double value, int width)
{
    char text[400];
    int length = snprintf(text, sizeof text, "%*.2f", width, value);
    memcpy(p, text, (size_t)length);
    return p + length;
}

/* The whole cents of |value| from its exact binary value, ties to even, as printf rounds:
 * for a magnitude below 2^52 (bits without the sign). */
static inline uint64_t exact_cents(uint64_t magnitude)
{
    int shift = 1075 - (int)(magnitude >> 52);
    if (shift >= 62)
        return 0;
    uint64_t product = ((magnitude & ((UINT64_C(1) << 52) - 1)) | UINT64_C(1) << 52) * 100;
    uint64_t half = UINT64_C(1) << (shift - 1);
    return (product + (half - 1) + ((product >> shift) & 1)) >> shift;
}

static inline uint32_t triple(uint32_t n)
{
    uint32_t t;
    memcpy(&t, digit_triples + 3 * n, 4);
    return t & 0xffffff;
}

/* The ten places of printf's "%10.2f" of |value| below 10^7: places 0-7 in head, place 0 in
 * its low byte (ddd ddd d '.'), places 8-9 in tail; the count of leading '0's, which the
 * callers blank or drop. The cents from the double product 100 |v| rounded by adding and
 * taking away 1.5 * 2^52: below 10^9 that product lies within 2^-23 of the exact one, so its
 * rounding is the exact one's unless it lies within 2^-16 of a half cent (then, and for a
 * tie, the exact cents decide). The places put together in a register from three look-ups
 * of the digit-triple table. 0 for an amount too wide (or not a number). */
static inline int ten_places(double value, uint64_t *head_out, uint16_t *tail_out, int *zeros_out)
{
    const double shifter = 6755399441055744.0;
    uint64_t bits = bits_of(value);
    double hundredfold = fabs(value) * 100;
    if (!(hundredfold < 999999999.5))
        return 0;
    double shifted = hundredfold + shifter;
    double off = fabs(hundredfold - (shifted - shifter));
    uint32_t c = (uint32_t)(bits_of(shifted) - bits_of(shifter));
    if (off > 0.5 - 1.0 / 65536)
        c = (uint32_t)exact_cents(bits & ~(UINT64_C(1) << 63));
    uint32_t millions = c / 1000000, all_thousands = c / 1000;
    uint32_t thousands = all_thousands - millions * 1000, units = c - all_thousands * 1000;
    uint32_t last = triple(units);
    uint64_t head = (uint64_t)triple(millions) | (uint64_t)triple(thousands) << 24 |
                    (uint64_t)(last & 0xff) << 48 | (uint64_t)'.' << 56;
    /* The leading '0's, up to the units' place (6), which always shows. */
    uint64_t marks = (head ^ UINT64_C(0x3030303030303030)) | UINT64_C(1) << 48;
    *head_out = head;
    *tail_out = (uint16_t)(last >> 8);
    *zeros_out = __builtin_ctzll(marks) >> 3;
    return 1;
}

/* printf's "%10.2f": the leading zeros blanked at once. */
static inline char *put10(char *p, double value)
{
    uint64_t head;
    uint16_t tail;
    int zeros;
    if (!ten_places(value, &head, &tail, &zeros))
        return put_fixed_general(p, value, 10);
    uint64_t blank = (UINT64_C(1) << (8 * zeros)) - 1;
    head = (head & ~blank) | (UINT64_C(0x2020202020202020) & blank);
    if (bits_of(value) >> 63) {
        if (zeros == 0)
            return put_fixed_general(p, value, 10);
        head ^= (uint64_t)(' ' ^ '-') << (8 * (zeros - 1));
    }
    memcpy(p, &head, 8);
    memcpy(p + 8, &tail, 2);
    return p + 10;
}

/* printf's "%.2f": the leading zeros shifted out; p needs 8 bytes of room past the amount. */
static inline char *put_plain(char *p, double value)
{
    uint64_t head;
    uint16_t tail;
    int zeros;
    if (!ten_places(value, &head, &tail, &zeros))
        return put_fixed_general(p, value, 0);
    if (bits_of(value) >> 63)
        *p++ = '-';
    head >>= 8 * zeros;
    memcpy(p, &head, 8);
    memcpy(p + 8 - zeros, &tail, 2);
    return p + 10 - zeros;
}

static inline char *put_fixed(char *p, double value, int width)
{
    return width == 10 ? put10(p, value) : put_fixed_general(p, value, width);
}

/* Where the bytes go: a buffer of CHUNK bytes at most (and room for a row or a page header
 * past it) that stays in the cache, written out whenever it is full, and a table of the rows'
 * principals; both mapped at once, no larger than the bytes expected need. */
enum { CHUNK = 256 * 1024, ROW_ROOM = 4096 };

struct sink {
    int fd, ok;
    char *bytes, *full;
    double *table;
    size_t mapped;
};

static inline int write_all(int fd, const char *bytes, size_t count)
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

static inline int open_sink(struct sink *s, int fd, size_t expected, size_t table_doubles)
{
    size_t table = (table_doubles * sizeof(double) + 4095) / 4096 * 4096;
    size_t chunk = expected < CHUNK ? (expected + 4095) / 4096 * 4096 : CHUNK;
    s->mapped = chunk + ROW_ROOM + table;
    s->bytes = mmap(NULL, s->mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                    -1, 0);
    if (s->bytes == MAP_FAILED)
        return 0;
    s->full = s->bytes + chunk;
    s->table = (double *)(void *)(s->bytes + chunk + ROW_ROOM);
    s->fd = fd;
    s->ok = 1;
    return 1;
}

/* The bytes up to p written out; where the next go. */
static inline char *flush_sink(struct sink *s, char *p)
{
    s->ok = s->ok && write_all(s->fd, s->bytes, (size_t)(p - s->bytes));
    return s->bytes;
}

static inline char *room(struct sink *s, char *p) { return p >= s->full ? flush_sink(s, p) : p; }

/* The last bytes written; whether every write went through. The buffer stays mapped: the
 * process ends right after. */
static inline int close_sink(struct sink *s, char *p)
{
    flush_sink(s, p);
    return s->ok;
}

/* The engine's loan figures: the rate per payment, the count and the level payment. */
struct figures {
    double i, n, payment, level, growth;
    double rate; /* the annual rate compounded once a payment, in percent */
    int count;
};

/* The rate per payment, and the annual rate compounded once a payment (in percent). */
static inline double rate_per_payment(const struct loan *l, double *annual_rate)
{
    double ppy = l->unit == 'M' ? 12 / l->interval_count : 52 / l->interval_count;
    double growth = l->compounding == 999.99 ? exp(l->rate / 100)
                                             : pow(1 + l->rate / (100 * l->compounding), l->compounding);
    double effective = growth - 1;
    double rate = (pow(1 + effective, 1 / ppy) - 1) * (ppy * 100);
    *annual_rate = rate;
    return (rate / ppy) / 100;
}

static inline struct figures loan_figures(const struct loan *l)
{
    struct figures f;
    double rate;
    double i = rate_per_payment(l, &rate);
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
    f.rate = rate;
    return f;
}

/* powers[m] = pow(g, m) for m = 1..count, bit for bit. The recurrence carries g^m as
 * hi + lo (Dekker's exact product with g split once); hi is the nearest double to
 * hi + lo, so it is pow's answer unless the true power lies near a midpoint between
 * two doubles: within the recurrence's own error (below 2^-80 of a unit in the last
 * place here) or pow's (glibc: within 0.54 units in the last place, the excess over
 * 0.5 growing with |m log g|). There, and for anything unusual, pow decides.
 * Returns the number of pow calls. */
static inline int power_table(double *powers, double g, int count, double *tie_margin_out)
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


/* The principal of each row, the last row's first: principals[m] = level / (1 + i)^m. */
static inline void principal_table(double *principals, const struct figures *f)
{
    power_table(principals, f->growth, f->count, NULL);
    for (int m = 1; m <= f->count; ++m)
        principals[m] = f->level * (1 / principals[m]);
}

/* The payment of the row now, and what the rows have paid so far. */
struct paying {
    double payment, balance, principal_paid, interest_paid;
};

/* One row by the engine's steps: its principal (due, but the balance on the last row) and its
 * interest. */
static inline void pay_row(struct paying *s, double due, double *principal, double *interest)
{
    double pr = due, in = s->payment - due;
    if (s->balance < s->payment) {
        pr = s->balance;
        s->payment = pr + in;
    }
    s->principal_paid = s->principal_paid + pr;
    s->interest_paid = s->interest_paid + in;
    s->balance = s->balance - pr;
    *principal = pr;
    *interest = in;
}

/* What a run of rows paid, for the summary after them. */
struct totals {
    int paid;
    double principal_paid, interest_paid, balance;
};

enum data_form { CSV_ROWS, JSON_ROWS };

/* The rows of a loan paid once a month as CSV records or JSON objects (comma-separated), each
 * after prefix, each CSV record ending in csv_end; NULL for a loan this floor does not cover
 * (another interval, additional principal, years past 9999, a balance left). The number
 * and the ISO date stepped in place, the payment's text made once; the bytes out to s as its
 * buffer fills. */
static inline char *put_data_rows(struct sink *s, char *p, const struct loan *l,
                                  const struct figures *f, const double *principals, enum data_form form,
                                  const char *prefix, size_t prefix_size, const char *csv_end,
                                  struct totals *t)
{
    if (l->unit != 'M' || l->interval_count != 1 || l->extra_amount != 0 || l->extra_frequency != 0)
        return NULL;
    size_t csv_end_size = strlen(csv_end);
    int count = f->count, month = l->start_month + 1, year = 1970 + l->start_year;
    double payment = f->payment, payment_kept = payment;
    char payment_text[24];
    size_t payment_size = (size_t)(put_plain(payment_text, payment) - payment_text);
    char date[16];
    if (month < 1 || month > 12 || year < 1970 || year + count / 12 + 1 > 9999)
        return NULL;
    snprintf(date, sizeof date, "%04d-%02d-01", year, month);
    char number[8] = "0000000"; /* the row's number in its last places */
    int number_at = 6;
    struct paying paying = {payment, l->loan_size, 0, 0};
    int paid = 0;
    for (int k = 1; k <= count; ++k) {
        double principal, interest;
        pay_row(&paying, principals[count - k + 1], &principal, &interest);
        payment = paying.payment;
        {
            int at = 6;
            while (number[at] == '9')
                number[at--] = '0';
            ++number[at];
            if (at < number_at)
                number_at = at;
        }
        if (payment != payment_kept) {
            payment_size = (size_t)(put_plain(payment_text, payment) - payment_text);
            payment_kept = payment;
        }
        memcpy(p, prefix, prefix_size);
        p += prefix_size;
        if (form == JSON_ROWS) {
            if (k > 1)
                *p++ = ',';
            memcpy(p, "{\"number\":", 10);
            p += 10;
        }
        memcpy(p, number + number_at, (size_t)(7 - number_at));
        p += 7 - number_at;
        if (form == JSON_ROWS) {
            memcpy(p, ",\"date\":\"", 9);
            memcpy(p + 9, date, 10);
            memcpy(p + 19, "\",\"payment\":", 12);
            p += 31;
            memcpy(p, payment_text, payment_size);
            p += payment_size;
            memcpy(p, ",\"principal\":", 13);
            p = put_plain(p + 13, principal);
            memcpy(p, ",\"interest\":", 12);
            p = put_plain(p + 12, interest);
            memcpy(p, ",\"principal_to_date\":", 21);
            p = put_plain(p + 21, paying.principal_paid);
            memcpy(p, ",\"interest_to_date\":", 20);
            p = put_plain(p + 20, paying.interest_paid);
            memcpy(p, ",\"balance\":", 11);
            p = put_plain(p + 11, paying.balance);
            memcpy(p, ",\"additional\":false}", 20);
            p += 20;
        } else {
            *p = ',';
            memcpy(p + 1, date, 10);
            p[11] = ',';
            p += 12;
            memcpy(p, payment_text, payment_size);
            p += payment_size;
            *p++ = ',';
            p = put_plain(p, principal);
            *p++ = ',';
            p = put_plain(p, interest);
            *p++ = ',';
            p = put_plain(p, paying.principal_paid);
            *p++ = ',';
            p = put_plain(p, paying.interest_paid);
            *p++ = ',';
            p = put_plain(p, paying.balance);
            memcpy(p, csv_end, csv_end_size);
            p += csv_end_size;
        }
        /* The next month: its two places, and at a new year the year's four. */
        if (++month > 12) {
            month = 1;
            ++year;
            date[0] = (char)('0' + year / 1000);
            date[1] = (char)('0' + year / 100 % 10);
            date[2] = (char)('0' + year / 10 % 10);
            date[3] = (char)('0' + year % 10);
        }
        date[5] = (char)('0' + month / 10);
        date[6] = (char)('0' + month % 10);
        p = room(s, p);
        ++paid;
        if (paying.balance <= 0)
            break;
    }
    if (paying.balance > 0.0009)
        return NULL;
    t->paid = paid;
    t->principal_paid = paying.principal_paid;
    t->interest_paid = paying.interest_paid;
    t->balance = paying.balance;
    return p;
}

#endif
