/* The floor of `tallymar --loans=- --solve=P`: a plain C program that reads the
 * same CSV (id,loan,rate,payments, no quotes) from standard input, works out
 * each payment with the same formulas (core/loan/solvers.cpp), and writes the same
 * bytes with one write. Monthly, compounded 12 times a year, as the start-up loan. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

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

static double payment_of(double loan, double rate, double payments)
{
    double compounding = 12, ppy = 12;
    double growth = pow(1 + rate / (100 * compounding), compounding);
    double per_payment = (pow(1 + (growth - 1), 1 / ppy) - 1) * (ppy * 100);
    double i = (per_payment / ppy) / 100;
    double x = pow(1 + i, payments);
    return loan / (fabs(1 - 1 / x) / i);
}

/* The payment as the loan holds it: the shortest digits that read back as the
 * same double, written without an exponent. */
static int put_held(char *out, double value)
{
    char digits[64];
    for (int precision = 1; precision < 17; ++precision) {
        snprintf(digits, sizeof digits, "%.*e", precision - 1, value);
        if (strtod(digits, NULL) == value) {
            int decimals = precision - 1 - atoi(strchr(digits, 'e') + 1);
            return sprintf(out, "%.*f", decimals > 0 ? decimals : 0, value);
        }
    }
    snprintf(digits, sizeof digits, "%.16e", value);
    int decimals = 16 - atoi(strchr(digits, 'e') + 1);
    return sprintf(out, "%.*f", decimals > 0 ? decimals : 0, value);
}

int main(void)
{
    size_t size = 0;
    char *input = read_all(&size);
    char *out = malloc(4 * size + 4096);
    char *p = out;
    char *line = input;
    char *end = strchr(line, '\n');
    if (!end)
        return 1;
    p += sprintf(p, "%.*s,result,full_result,iterations,message\n", (int)(end - line), line);
    for (line = end + 1; line < input + size; line = end + 1) {
        end = strchr(line, '\n');
        if (!end)
            end = input + size;
        char *loan = strchr(line, ',') + 1;
        char *rate = strchr(loan, ',') + 1;
        char *payments = strchr(rate, ',') + 1;
        double payment = payment_of(strtod(loan, NULL), strtod(rate, NULL), strtod(payments, NULL));
        char text[64];
        int n = snprintf(text, sizeof text, "%.2f", payment);
        memcpy(p, line, (size_t)(end - line));
        p += end - line;
        p += sprintf(p, ",%.*s,", n, text);
        p += put_held(p, payment);
        p += sprintf(p, ",,Payment Size = %.*s\n", n, text);
    }
    size_t length = (size_t)(p - out);
    return write(1, out, length) == (ssize_t)length ? 0 : 1;
}
