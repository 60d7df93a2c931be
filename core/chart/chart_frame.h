// Where everything stands in the schedule's picture, worked out before the
// first row is drawn: the loan is run once without drawing (and once without
// its additional principal) for its first and last days and the most paid in a
// bar's years; from those, the time axis, the amount axes and the bars' years.
#ifndef TALLYMAR_CORE_CHART_FRAME_H
#define TALLYMAR_CORE_CHART_FRAME_H

#include "core/loan/amortization.h"
#include "core/loan/calendar.h"
#include "core/chart/chart_axis.h"
#include "core/loan/loan_record.h"
#include "core/loan/validation.h"

inline constexpr double chart_width = 800;
inline constexpr double chart_height = 500;
inline constexpr double chart_label_size = 10;

// A panel of the picture, between the frame's left and right, with its amount axis upright.
struct chart_panel {
    double top;
    double bottom;
    amount_axis axis;
};

struct chart_frame {
    double left;
    double right;
    chart_panel balance;
    chart_panel paid;    // the principal and interest paid under each bar
    civil_date start;    // the day the loan starts, a step of the calendar before its first row
    long long first_day; // the time axis's first day: 1 January of its first year, or start if earlier
    double x_scale;      // units a day
    int first_year;  // the first bar's
    int end_year;    // the year after the axis
    int bar_years;   // years a bar covers
    int label_years; // years between labels, a multiple of bar_years
    civil_date payoff;          // the day of the loan's last row
    bool plain_drawn;           // the loan without additional principal is drawn too
    loan_problem plain_problem; // why it is not, when the loan has additional principal
    civil_date plain_payoff;
};

// The frame of the picture of the loan, whose rate per payment is rate.
chart_frame measure_chart(const loan_profile& loan, double rate);

bool has_additional(const loan_profile& loan);
// The terms without additional principal.
schedule_terms plain_terms(const schedule_terms& terms);

// Where a day stands, given as days_from_civil's count. Inline, as panel_y, so
// that a row's position stays in registers from the day to the line it joins.
inline double x_of_day(const chart_frame& frame, long long day)
{
    return frame.left + static_cast<double>(day - frame.first_day) * frame.x_scale;
}
inline double x_of(const chart_frame& frame, const civil_date& day)
{
    return x_of_day(frame, days_from_civil(day));
}
// Where 1 January of year stands.
double year_x(const chart_frame& frame, long long year);
inline double panel_y(const chart_panel& panel, double amount)
{
    double top_amount = axis_top(panel.axis);
    return panel.bottom - amount / top_amount * (panel.bottom - panel.top);
}
// Which bar a year falls under: its first year over the bar's years.
long long bar_of(const chart_frame& frame, long long year);

// A row's principal and interest in whole cents as the exports show them;
// an additional principal row shows no interest.
long long principal_cents(const schedule_row& row);
long long interest_cents(const schedule_row& row);

#endif
