// The picture's frame, from runs of the loan that draw nothing.
#include "core/chart/chart_frame.h"

#include <cmath>

#include "core/loan/calendar.h"
#include "core/text/number_format.h"
#include "core/chart/chart_registers.h"

namespace {

constexpr chart_panel balance_panel{68, 270, {}};
constexpr chart_panel paid_panel{298, 410, {}};
constexpr double right_edge = 780;
constexpr int balance_steps = 5;
constexpr int paid_steps = 4;

// The years a bar may cover, and between year labels: bars of at least
// min_bar_room units, labels at least min_label_room apart.
constexpr int year_spans[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 100000};
constexpr int span_count = sizeof year_spans / sizeof year_spans[0];
constexpr double min_bar_room = 4;
constexpr double min_label_room = 44;
// The bars' years are chosen before the labels' widths fix the left edge: this much is left for them.
constexpr double least_plot_width = 680;

long long floor_div(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// What a run that draws nothing finds: its first and last days, and the most
// paid under one bar for each span of years a bar may cover.
struct run_measure {
    int rows;
    civil_date first;
    civil_date last;
    long long bar[span_count];
    long long paid[span_count];
    long long most_paid[span_count];
};

void measure_begin(void*) {}

void measure_end(void*, bool) {}

void measure_row(void* context, const schedule_row& r)
{
    auto& m = *static_cast<run_measure*>(context);
    if (m.rows++ == 0)
        m.first = r.paid_on;
    m.last = r.paid_on;
    long long cents = principal_cents(r) + interest_cents(r);
    for (int k = 0; k < span_count; ++k) {
        long long bar = floor_div(r.paid_on.year, year_spans[k]);
        if (m.rows == 1 || bar != m.bar[k]) {
            m.bar[k] = bar;
            m.paid[k] = 0;
        }
        m.paid[k] += cents;
        if (m.paid[k] > m.most_paid[k])
            m.most_paid[k] = m.paid[k];
    }
}

schedule_result measure_run(const schedule_terms& terms, run_measure& m)
{
    m = run_measure{};
    schedule_sink sink{&m, measure_begin, measure_row, measure_end};
    return run_amortization(terms, &sink);
}

// Where the loan starts: the day the calendar would have given a payment one
// step before the first, so that the balance falls from there to the first row.
civil_date loan_start(const civil_date& first, const pay_interval& interval)
{
    if (interval.unit != 'M')
        return civil_from_days(static_cast<long long>(
            std::floor(static_cast<double>(days_from_civil(first)) - 7 * interval.count)));
    int month = first.month - 1;
    int year = first.year;
    // Steps of a month or more pass whole months, at most twelve, and fall on the 1st.
    int back = interval.count >= 1 ? (interval.count < 12 ? static_cast<int>(interval.count) : 12) : 1;
    month -= back;
    if (month < 0) {
        month += 12;
        --year;
    }
    if (interval.count >= 1)
        return {year, month + 1, 1};
    // Shorter steps end the month before at the last fraction of it they reach.
    double fraction = 0;
    while (fraction + interval.count < 1.0)
        fraction = fraction + interval.count;
    return {year, month + 1, 1 + static_cast<int>(fraction * days_in_month(year, month + 1))};
}

// The width of an axis's top label, the widest of its labels.
double top_label_width(const amount_axis& axis)
{
    char text[grouped_room];
    *put_grouped(text, axis_top(axis), axis.decimals) = '\0';
    return label_width(text, chart_label_size);
}

// The first span of years whose bars from first to last have room enough.
int bar_span(int first, int last)
{
    int k = 0;
    for (; k + 1 < span_count; ++k) {
        long long bars = floor_div(last, year_spans[k]) - floor_div(first, year_spans[k]) + 1;
        if (least_plot_width / static_cast<double>(bars) >= min_bar_room)
            break;
    }
    return k;
}

// Years between labels: a multiple of the bars' years, the first that leaves the labels room.
int label_span(const chart_frame& f)
{
    double per_year = (f.right - year_x(f, f.first_year)) / (f.end_year - f.first_year);
    for (int span : year_spans)
        if (span >= f.bar_years && span % f.bar_years == 0 && per_year * span >= min_label_room)
            return span;
    return year_spans[span_count - 1];
}

// The frame for the loan's run, and the plain run's when it is drawn (else null).
chart_frame lay_out(const loan_profile& loan, const run_measure& with, const run_measure* plain)
{
    chart_frame f{};
    f.start = with.rows > 0 ? loan_start(with.first, loan.interval) : with.first;
    f.payoff = with.last;
    civil_date last = with.last;
    if (plain) {
        f.plain_payoff = plain->last;
        if (days_from_civil(plain->last) > days_from_civil(last))
            last = plain->last;
    }
    int k = bar_span(with.first.year, last.year);
    f.bar_years = year_spans[k];
    f.balance = balance_panel;
    f.balance.axis = axis_for(loan.loan_size, balance_steps);
    f.paid = paid_panel;
    f.paid.axis = axis_for(static_cast<double>(with.most_paid[k]) / 100, paid_steps);
    double widest = top_label_width(f.balance.axis);
    double paid_width = top_label_width(f.paid.axis);
    if (paid_width > widest)
        widest = paid_width;
    f.left = widest + 14 > 48 ? widest + 14 : 48;
    f.right = right_edge;
    f.first_year = static_cast<int>(floor_div(with.first.year, f.bar_years) * f.bar_years);
    f.end_year = static_cast<int>((floor_div(last.year, f.bar_years) + 1) * f.bar_years);
    // The axis reaches back into the year before for a loan that starts there.
    f.first_day = days_from_civil(civil_date{f.first_year, 1, 1});
    if (days_from_civil(f.start) < f.first_day)
        f.first_day = days_from_civil(f.start);
    long long end_day = days_from_civil(civil_date{f.end_year, 1, 1});
    f.x_scale = (f.right - f.left) / static_cast<double>(end_day - f.first_day);
    f.label_years = label_span(f);
    return f;
}

} // namespace

chart_frame measure_chart(const loan_profile& loan, double rate)
{
    schedule_terms terms = terms_of(loan, rate);
    run_measure with;
    measure_run(terms, with);
    if (!has_additional(loan))
        return lay_out(loan, with, nullptr);
    run_measure plain;
    loan_problem problem = measure_run(plain_terms(terms), plain).problem;
    bool drawn = problem == loan_problem::none;
    chart_frame f = lay_out(loan, with, drawn ? &plain : nullptr);
    f.plain_drawn = drawn;
    f.plain_problem = problem;
    return f;
}

bool has_additional(const loan_profile& loan) { return loan.extra_amount > 0; }

schedule_terms plain_terms(const schedule_terms& terms)
{
    schedule_terms plain = terms;
    plain.extra_amount = 0;
    plain.extra_frequency = 0;
    return plain;
}

double year_x(const chart_frame& f, long long year)
{
    return x_of(f, civil_date{static_cast<int>(year), 1, 1});
}

long long bar_of(const chart_frame& f, long long year) { return floor_div(year, f.bar_years); }

long long principal_cents(const schedule_row& r) { return shown_cents(r.principal); }

long long interest_cents(const schedule_row& r) { return r.additional ? 0 : shown_cents(r.interest); }
