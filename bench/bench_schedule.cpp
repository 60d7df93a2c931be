// Writing the schedule file against its floor: computing the same rows without a
// file, then writing the same bytes with one write. The ratio_to_floor counter
// of each file benchmark is its time over that of floor passes run between its iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "files/calendar.h"
#include "files/schedule_report.h"
#include "loan/amortization.h"
#include "loan/loan_profile.h"
#include "loan/solvers.h"
#include "toolkit/text_helpers.h"

namespace {

const char schedule_path[] = "/tmp/tallymar-bench.sch";

// 360 monthly payments of a 100,000 loan at 9.5 %, or 32,767 weekly payments at 1 %.
void set_bench_loan(int64_t rows)
{
    reset_loan_profile();
    loan.interest_rate = rows == 360 ? 9.5 : 1;
    loan.compounding = 12;
    loan.loan_size = rows == 360 ? 100000 : 1e6;
    if (rows != 360) {
        loan.interval.count = 1;
        loan.interval.unit = 'W';
        loan.interval.payments_per_year = 52;
        copy_text(loan.interval.text, "1.00 Weeks");
    }
    double rate = rate_per_payment(loan.interest_rate, loan.compounding,
                                   loan.interval.payments_per_year);
    loan.payment_size = solve_payment_size(loan.loan_size, rate, loan.interval.payments_per_year,
                                           static_cast<double>(rows));
}

double bench_rate()
{
    return rate_per_payment(loan.interest_rate, loan.compounding, loan.interval.payments_per_year);
}

double run_into(std::FILE* file)
{
    calendar_cursor cursor = {};
    cursor.month = loan.start_month;
    cursor.year = loan.start_year;
    prepare_report_page();
    double interest = 0;
    return run_schedule_with_extra(loan.loan_size, loan.payment_size, bench_rate(), loan.interval,
                                   loan.extra_amount, loan.extra_frequency, cursor, schedule_page,
                                   interest, file);
}

// The schedule's bytes, as the engine writes them.
std::string schedule_bytes()
{
    std::FILE* f = std::fopen(schedule_path, "wb");
    run_into(f);
    std::fclose(f);
    std::string bytes;
    f = std::fopen(schedule_path, "rb");
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
        bytes.append(block, n);
    std::fclose(f);
    return bytes;
}

// One floor pass: the rows computed without a file, then the bytes in one write.
void floor_pass(const std::string& bytes)
{
    benchmark::DoNotOptimize(run_into(nullptr));
    int fd = open(schedule_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
    close(fd);
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// The engine writing the file; each iteration also times one floor pass right
// after it, so that both see the same machine.
void bm_schedule_file(benchmark::State& state)
{
    set_bench_loan(state.range(0));
    std::string bytes = schedule_bytes();
    double file_total = 0;
    double floor_total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::FILE* f = std::fopen(schedule_path, "wb");
        benchmark::DoNotOptimize(run_into(f));
        std::fclose(f);
        double took = seconds_since(start);
        file_total += took;
        state.SetIterationTime(took);
        start = std::chrono::steady_clock::now();
        floor_pass(bytes);
        floor_total += seconds_since(start);
    }
    state.counters["ratio_to_floor"] = file_total / floor_total;
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    std::remove(schedule_path);
}
BENCHMARK(bm_schedule_file)->Arg(360)->Arg(32767)->UseManualTime()->Unit(benchmark::kMicrosecond);

void bm_schedule_floor(benchmark::State& state)
{
    set_bench_loan(state.range(0));
    std::string bytes = schedule_bytes();
    for (auto _ : state)
        floor_pass(bytes);
    std::remove(schedule_path);
}
BENCHMARK(bm_schedule_floor)->Arg(360)->Arg(32767)->Unit(benchmark::kMicrosecond);

// The rows alone, computed without a file.
void bm_schedule_rows_only(benchmark::State& state)
{
    set_bench_loan(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(run_into(nullptr));
}
BENCHMARK(bm_schedule_rows_only)->Arg(360)->Arg(32767)->Unit(benchmark::kMicrosecond);

// The check the schedule menu makes before it opens the file.
void bm_schedule_refusal(benchmark::State& state)
{
    set_bench_loan(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(amortization_refusal(loan.loan_size, loan.payment_size,
                                                      bench_rate(), loan.interval,
                                                      loan.extra_amount, loan.extra_frequency));
}
BENCHMARK(bm_schedule_refusal)->Arg(360)->Arg(32767)->Unit(benchmark::kMicrosecond);

} // namespace
