// Interleaved measurements of a program against its floor, and their ratios with spread.
#ifndef TALLYMAR_BENCH_PAIR_FIGURES_H
#define TALLYMAR_BENCH_PAIR_FIGURES_H

#include <cstddef>
#include <string>
#include <vector>

#include "harness.h"

long long clock_us();

// Per-pair ratios program[i] / floor[i]: their median, quartiles and 10th and 90th percentiles.
struct ratio_spread {
    double median, p25, p75, p10, p90;
    std::size_t pairs;
};
ratio_spread spread_of(const std::vector<double>& program, const std::vector<double>& floor);
double median_of(std::vector<double> values);

// One line: the figure, the medians of both sides, and the ratio with its spread; with a
// target, whether the median ratio meets it.
void print_pairs(const char* name, const std::vector<double>& program,
                 const std::vector<double>& floor, const char* unit, double target = 0);

// The figure for each program against the floor (floor[0] is the floor's times, programs[k]
// the k-th program's, measured in the same rounds), then each further program against the
// first: "tallymar87 vs tallymar".
void print_sides(const std::string& name, const std::vector<std::string>& labels,
                 const std::vector<std::vector<double>>& sides, const char* unit, double target = 0,
                 double between_target = 1.15);

// The order of the sides in round i of n sides: each side in turn first, so that a busy
// moment of the machine weighs on all alike.
std::vector<std::size_t> round_order(std::size_t sides, int round);

// The master side of the one pseudo-terminal the harness has open (-1 when there is not
// exactly one), so that the waits below sleep until the program writes rather than spin.
int terminal_master();
// Presses the keys on the terminal at once, as a keyboard would, with nothing of the harness's
// own bookkeeping before them; the time of the press.
long long press_keys(e2e_session* s, int master, const char* keys);
// Waits until text stands in row (anywhere in it); 1 when it does.
int wait_for_text(e2e_session* s, int master, int row, const char* text, int timeout_ms);
// Waits until the program has sent count bytes in all; 1 when it has.
int wait_for_bytes(e2e_session* s, int master, std::size_t count, int timeout_ms);

// The session's output from byte from on.
std::string output_since(e2e_session* s, std::size_t from);

bool write_file(const std::string& path, const std::string& bytes);

#endif
