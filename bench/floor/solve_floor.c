/* The floor of one `tallymar --solve=P` whole process: a trivial static C program
 * that works out the same payment with the same formulas (core/loan/solvers.cpp) and
 * writes the same line with one write.
 *   solve_floor --solve=P --loan=L --rate=I --payments=N
 * Monthly, compounded 12 times a year, as the start-up loan. */
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char *option(const char *arg, const char *name)
{
    size_t n = strlen(name);
    return strncmp(arg, name, n) == 0 ? arg + n : NULL;
}

int main(int argc, char **argv)
{
    double loan = 0, rate = 0, payments = 0, compounding = 12, ppy = 12;
    const char *v;
    for (int a = 1; a < argc; ++a) {
        if ((v = option(argv[a], "--loan=")))
            loan = strtod(v, NULL);
        else if ((v = option(argv[a], "--rate=")))
            rate = strtod(v, NULL);
        else if ((v = option(argv[a], "--payments=")))
            payments = strtod(v, NULL);
        else if (strcmp(argv[a], "--solve=P") != 0)
            return 2;
    }
    double growth = pow(1 + rate / (100 * compounding), compounding);
    double per_payment = (pow(1 + (growth - 1), 1 / ppy) - 1) * (ppy * 100);
    double i = (per_payment / ppy) / 100;
    double x = pow(1 + i, payments);
    double payment = loan / (fabs(1 - 1 / x) / i);
    /* "%.2f" of an amount below 2^52 and at least 0: its exact cents, ties to even. */
    uint64_t bits;
    memcpy(&bits, &payment, sizeof bits);
    if (!(payment >= 0 && payment < 1e15))
        return 1;
    int shift = 1075 - (int)(bits >> 52);
    uint64_t cents = 0;
    if (shift < 62) {
        uint64_t product = ((bits & ((UINT64_C(1) << 52) - 1)) | UINT64_C(1) << 52) * 100;
        uint64_t half = UINT64_C(1) << (shift - 1);
        cents = (product + (half - 1) + ((product >> shift) & 1)) >> shift;
    }
    char line[64] = "Payment Size = ";
    char digits[32];
    char *q = digits + sizeof digits;
    *--q = '\n';
    *--q = (char)('0' + cents % 10);
    *--q = (char)('0' + cents / 10 % 10);
    *--q = '.';
    uint64_t whole = cents / 100;
    do {
        *--q = (char)('0' + whole % 10);
        whole /= 10;
    } while (whole);
    size_t head = 15, tail = (size_t)(digits + sizeof digits - q);
    memcpy(line + head, q, tail);
    return write(1, line, head + tail) == (ssize_t)(head + tail) ? 0 : 1;
}
