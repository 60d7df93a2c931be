// Interleaved measurements of a program against its floor, and their ratios with spread.
#include "pair_figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <unistd.h>

// Pairs two series of timings or counts by round, turns each pair into a ratio, and prints the
// median and spread of those ratios. The rest drives a program through a pseudo-terminal:
// terminal_master finds the descriptor, press_keys writes to it and returns the start time, and
// the wait functions sleep in poll between looks at the session. Times are microseconds of the
// monotonic clock, so only differences between them have meaning.
long long clock_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Interpolates between the two nearest ranks. The values must be ascending and not empty, since
// size() - 1 would wrap. For 10, 20, 30, 40 and p = 0.25, at is 0.75 and the result is 17.5.
static double percentile(const std::vector<double>& sorted, double p)
{
    double at = p * static_cast<double>(sorted.size() - 1);
    std::size_t low = static_cast<std::size_t>(at);
    std::size_t high = std::min(low + 1, sorted.size() - 1);
    double part = at - static_cast<double>(low);
    return sorted[low] + (sorted[high] - sorted[low]) * part;
}

// Sorts its own copy, so the caller's series keeps the round order that spread_of pairs by.
double median_of(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return percentile(values, 0.5);
}

// Divides within each round before taking percentiles, so a slowdown that hits both sides of a
// round largely cancels. Unmatched samples and rounds with a floor of zero or less are dropped, so
// pairs can be below the number of rounds.
ratio_spread spread_of(const std::vector<double>& program, const std::vector<double>& floor)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size() && i < floor.size(); ++i)
        if (floor[i] > 0)
            ratios.push_back(program[i] / floor[i]);
    if (ratios.empty())
        return {0, 0, 0, 0, 0, 0};
    std::sort(ratios.begin(), ratios.end());
    return {percentile(ratios, 0.5), percentile(ratios, 0.25), percentile(ratios, 0.75),
            percentile(ratios, 0.1), percentile(ratios, 0.9), ratios.size()};
}

void print_pairs(const char* name, const std::vector<double>& program,
                 const std::vector<double>& floor, const char* unit, double target)
{
    ratio_spread r = spread_of(program, floor);
    if (std::getenv("TALLYMAR_BENCH_PAIRS")) {
        for (std::size_t i = 0; i < program.size() && i < floor.size(); ++i)
            std::printf(" %.0f/%.0f", program[i], floor[i]);
        std::printf("\n");
    }
    // The ratio is the median of the per-round ratios, not the quotient of the two medians beside
    // it: 10, 30, 20 against 10, 10, 20 prints medians 20 and 10 but ratio 1.
    std::printf("%-62s %9.1f %-2s floor %9.1f %-2s ratio %6.3f", name, median_of(program), unit,
                median_of(floor), unit, r.median);
    // Counts that come out the same in every run have no spread to show.
    if (r.p10 == r.p90)
        std::printf("  the same in all %zu pairs", r.pairs);
    else
        std::printf("  IQR %.3f-%.3f  p10-p90 %.3f-%.3f  (%zu pairs)", r.p25, r.p75, r.p10, r.p90,
                    r.pairs);
    if (target > 0)
        std::printf("  target <= %.2f %s", target, r.median <= target ? "met" : "missed");
    std::printf("\n");
    std::fflush(stdout);
}

// sides[0] is the floor and labels shares its indexes. Sides from 2 on are also compared with side
// 1, against between_target.
void print_sides(const std::string& name, const std::vector<std::string>& labels,
                 const std::vector<std::vector<double>>& sides, const char* unit, double target,
                 double between_target)
{
    for (std::size_t k = 1; k < sides.size(); ++k)
        print_pairs((name + ": " + labels[k]).c_str(), sides[k], sides[0], unit, target);
    for (std::size_t k = 2; k < sides.size(); ++k)
        print_pairs((name + ": " + labels[k] + " vs " + labels[1]).c_str(), sides[k], sides[1], unit,
                    between_target);
}

// Rotates the start by one each round, so no side always runs first: three sides in round 1 give
// 1, 2, 0.
std::vector<std::size_t> round_order(std::size_t sides, int round)
{
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < sides; ++k)
        order.push_back((k + static_cast<std::size_t>(round)) % sides);
    return order;
}

int terminal_master()
{
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int found = -1, count = 0;
    while (dirent* e = readdir(fds)) {
        char path[300], target[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%s", e->d_name);
        ssize_t n = readlink(path, target, sizeof target - 1);
        if (n <= 0)
            continue;
        // readlink writes no terminator; the size passed to it left room for this one.
        target[n] = '\0';
        if (std::strcmp(target, "/dev/ptmx") == 0 || std::strcmp(target, "/dev/pts/ptmx") == 0) {
            found = std::atoi(e->d_name);
            ++count;
        }
    }
    closedir(fds);
    // With several masters open there is no telling which is the session's, so that counts as not
    // found.
    return count == 1 ? found : -1;
}

long long press_keys(e2e_session* s, int master, const char* keys)
{
    e2e_output_bytes(s); // whatever came before is taken in first
    std::size_t count = std::strlen(keys);
    // Read before the write, so the measured time includes delivering the keys.
    long long at = clock_us();
    if (write(master, keys, count) != static_cast<ssize_t>(count))
        return -1;
    return at;
}

// Sleeps until the program's output can be read, or until deadline.
static void wait_readable(int master, long long deadline)
{
    // The added millisecond keeps a remainder such as 400 us from becoming a zero timeout and a
    // busy loop.
    long long left = (deadline - clock_us()) / 1000 + 1;
    pollfd p{master, POLLIN, 0};
    // A negative timeout would make poll wait forever.
    poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
}

// Looks before checking the clock, so text that arrives during the last sleep still counts.
int wait_for_text(e2e_session* s, int master, int row, const char* text, int timeout_ms)
{
    long long deadline = clock_us() + 1000LL * timeout_ms;
    char line[256];
    for (;;) {
        e2e_text_at(s, row, 1, 80, line);
        if (std::strstr(line, text))
            return 1;
        if (clock_us() > deadline)
            return 0;
        wait_readable(master, deadline);
    }
}

// count is compared with the session's running total, not with bytes since this call.
int wait_for_bytes(e2e_session* s, int master, std::size_t count, int timeout_ms)
{
    long long deadline = clock_us() + 1000LL * timeout_ms;
    while (e2e_output_bytes(s) < count) {
        if (clock_us() > deadline)
            return 0;
        wait_readable(master, deadline);
    }
    return 1;
}

std::string output_since(e2e_session* s, std::size_t from)
{
    std::size_t count = 0;
    const char* all = e2e_output(s, &count);
    return from < count ? std::string(all + from, count - from) : std::string();
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}
