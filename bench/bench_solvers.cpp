// Cost of each solver, and of the rate search against its floor: the trial rates it evaluates.
// Inputs come from volatile copies so that the compiler cannot fold the calls away.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "loan/solvers.h"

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

// The trial rates the search evaluates for a loan, in order: it steps up until a
// trial loan falls below L or lands within the tolerance, then refines below it.
std::vector<double> trial_rates(const search_loan& loan)
{
    std::vector<double> rates;
    double rate = 0;
    for (double step = 10; step > rate_search_tolerance; step = step / 10) {
        double lx = 0;
        for (int k = 0; k < 10; ++k) {
            rate = rate + step;
            rates.push_back(rate);
            lx = solve_loan_size(loan.p, loan.n, rate_per_payment(rate, 12, 12), 12);
            if (lx < loan.l || within_tolerance(lx, loan.l, rate_search_tolerance))
                break;
        }
        if (within_tolerance(lx, loan.l, rate_search_tolerance))
            return rates;
        rate = rate - step;
    }
    return rates;
}

// The search's floor: one rate_per_payment and one solve_loan_size per trial rate.
double floor_pass(const search_loan& loan, const std::vector<double>& rates)
{
    double sum = 0;
    for (double rate : rates)
        sum += solve_loan_size(loan.p, loan.n, rate_per_payment(rate, 12, 12), 12);
    return sum;
}

void bm_rate_search_floor(benchmark::State& state)
{
    const search_loan& loan = search_loans[state.range(0)];
    std::vector<double> rates = trial_rates(loan);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rates.data());
        benchmark::DoNotOptimize(floor_pass(loan, rates));
    }
    state.counters["trial_rates"] = static_cast<double>(rates.size());
}
BENCHMARK(bm_rate_search_floor)->DenseRange(0, 2);

// Search and floor timed alternately in one run; ratio is the search's time over its floor's.
void bm_rate_search_over_floor(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    const search_loan& loan = search_loans[state.range(0)];
    std::vector<double> rates = trial_rates(loan);
    volatile double source_l = loan.l;
    const int batch = 200;
    double search_ns = 0;
    double floor_ns = 0;
    int16_t trials = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        for (int k = 0; k < batch; ++k) {
            double l = source_l;
            benchmark::DoNotOptimize(
                solve_interest_rate(l, loan.p, loan.n, 12, 12, rate_search_tolerance, trials));
        }
        auto t1 = clock::now();
        for (int k = 0; k < batch; ++k) {
            benchmark::DoNotOptimize(rates.data());
            benchmark::DoNotOptimize(floor_pass(loan, rates));
        }
        auto t2 = clock::now();
        search_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floor_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double calls = static_cast<double>(state.iterations()) * batch;
    state.counters["search_ns"] = search_ns / calls;
    state.counters["floor_ns"] = floor_ns / calls;
    state.counters["ratio"] = floor_ns > 0 ? search_ns / floor_ns : 0;
    state.counters["trial_rates"] = static_cast<double>(rates.size());
}
BENCHMARK(bm_rate_search_over_floor)->DenseRange(0, 2);

} // namespace
