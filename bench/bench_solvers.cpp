// Cost of each solver, and of the rate search against a plain Newton solve of the same loans.
// Inputs come from volatile copies so that the compiler cannot fold the calls away.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/loan/solvers.h"

namespace {

void bm_rate_per_payment(benchmark::State& state)
{
    volatile double source = 12;
    for (auto _ : state) {
        double i = source;
        benchmark::DoNotOptimize(rate_per_payment(i, 12, 12));
    }
}
BENCHMARK(bm_rate_per_payment);

void bm_rate_per_payment_continuous(benchmark::State& state)
{
    volatile double source = 12;
    for (auto _ : state) {
        double i = source;
        benchmark::DoNotOptimize(rate_per_payment(i, 999.99, 12));
    }
}
BENCHMARK(bm_rate_per_payment_continuous);

void bm_solve_loan_size(benchmark::State& state)
{
    volatile double source = 12;
    for (auto _ : state) {
        double r = source;
        benchmark::DoNotOptimize(solve_loan_size(100, 12, r, 12));
    }
}
BENCHMARK(bm_solve_loan_size);

// The payment size menu's work: the rate per payment and the solve.
void bm_payment_solve_with_rate(benchmark::State& state)
{
    volatile double source = 9.5;
    for (auto _ : state) {
        double i = source;
        benchmark::DoNotOptimize(solve_payment_size(100000, rate_per_payment(i, 12, 12), 12, 360));
    }
}
BENCHMARK(bm_payment_solve_with_rate);

void bm_solve_payment_size(benchmark::State& state)
{
    volatile double source = 9.5;
    for (auto _ : state) {
        double r = source;
        benchmark::DoNotOptimize(solve_payment_size(100000, r, 12, 360));
    }
}
BENCHMARK(bm_solve_payment_size);

void bm_solve_num_payments(benchmark::State& state)
{
    volatile double source = 12;
    for (auto _ : state) {
        double r = source;
        benchmark::DoNotOptimize(solve_num_payments(1000, 100, r, 12));
    }
}
BENCHMARK(bm_solve_num_payments);

struct search_loan {
    double l, p, n;
};

// 9.49 % (26 trial rates), above 100 % (40) and 0.49 % over 3000 payments (17).
const search_loan search_loans[] = {{100000, 840.85, 360}, {1000, 200, 12}, {100000, 58.40, 3000}};

void bm_solve_interest_rate(benchmark::State& state)
{
    const search_loan& loan = search_loans[state.range(0)];
    volatile double source_l = loan.l;
    int16_t trials = 0;
    for (auto _ : state) {
        double l = source_l;
        benchmark::DoNotOptimize(solve_interest_rate(l, loan.p, loan.n, 12, 12,
                                                     rate_search_tolerance, trials));
    }
    state.counters["counted_trials"] = trials;
}
BENCHMARK(bm_solve_interest_rate)->DenseRange(0, 2);

// The same loans solved plainly: Newton's method on the periodic rate i, with
// P (1 - (1 + i)^-N) / i = L, then the annual rate compounded C times a year that grows as
// fast. A peer, not a floor: it shows what the stepwise search costs over a usual solve.
double newton_rate(double l, double p, double n, double ppy, double c)
{
    double i = 2 * (n * p - l) / (n * l);
    for (int k = 0; k < 100; ++k) {
        double v = std::pow(1 + i, -n);
        double f = p * (1 - v) / i - l;
        double slope = p * (n * v / (1 + i) - (1 - v) / i) / i;
        double step = f / slope;
        i = i - step;
        if (std::fabs(step) <= 1e-12 * i)
            break;
    }
    return c * 100 * (std::pow(std::pow(1 + i, ppy), 1 / c) - 1);
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// The search and the Newton solve timed in alternating batches; ratio is the search's time over
// Newton's, the median of the batches with p10 and p90. same_answer: Newton's rate cut to two
// decimals is the search's (the search stops at 99.99 for the loan above 100 %).
void bm_rate_search_vs_newton(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    const search_loan& loan = search_loans[state.range(0)];
    volatile double source_l = loan.l;
    const int batch = 100;
    std::vector<double> ratios;
    double search_ns = 0;
    double newton_ns = 0;
    int16_t trials = 0;
    auto search_batch = [&] {
        for (int k = 0; k < batch; ++k) {
            double l = source_l;
            benchmark::DoNotOptimize(
                solve_interest_rate(l, loan.p, loan.n, 12, 12, rate_search_tolerance, trials));
        }
    };
    auto newton_batch = [&] {
        for (int k = 0; k < batch; ++k) {
            double l = source_l;
            benchmark::DoNotOptimize(newton_rate(l, loan.p, loan.n, 12, 12));
        }
    };
    bool search_first = true;
    for (auto _ : state) {
        auto t0 = clock::now();
        search_first ? search_batch() : newton_batch();
        auto t1 = clock::now();
        search_first ? newton_batch() : search_batch();
        auto t2 = clock::now();
        double first = std::chrono::duration<double, std::nano>(t1 - t0).count();
        double second = std::chrono::duration<double, std::nano>(t2 - t1).count();
        double search = search_first ? first : second;
        double newton = search_first ? second : first;
        search_ns += search;
        newton_ns += newton;
        ratios.push_back(search / newton);
        search_first = !search_first;
    }
    double calls = static_cast<double>(state.iterations()) * batch;
    state.counters["search_ns"] = search_ns / calls;
    state.counters["newton_ns"] = newton_ns / calls;
    state.counters["ratio"] = percentile(ratios, 0.5);
    state.counters["ratio_p10"] = percentile(ratios, 0.1);
    state.counters["ratio_p90"] = percentile(ratios, 0.9);
    double searched = solve_interest_rate(loan.l, loan.p, loan.n, 12, 12, rate_search_tolerance, trials);
    double solved = std::floor(newton_rate(loan.l, loan.p, loan.n, 12, 12) * 100) / 100;
    state.counters["same_answer"] = std::fabs(searched - solved) < 0.005 ? 1 : 0;
}
BENCHMARK(bm_rate_search_vs_newton)->DenseRange(0, 2);

} // namespace
