// The schedule as one SVG 1.1 picture: the balance over time, and without the
// additional principal when the loan has some, with both payoff days marked;
// under it the principal and interest paid each year; the totals as text.
// Each drawn value also stands in attributes of a namespace of its own, so
// that a reader can check the picture against the rows.
#ifndef TALLYMAR_CORE_SVG_SINK_H
#define TALLYMAR_CORE_SVG_SINK_H

#include <cstdio>

#include "core/loan/amortization.h"
#include "core/chart/chart_frame.h"
#include "core/chart/line_reduction.h"
#include "core/loan/loan_record.h"

inline constexpr char svg_data_namespace[] = "urn:x-tallymar:schedule";

// How far a balance line may stray from its rows, in units of the 800 x 500
// picture: half a pixel at twice that size.
inline constexpr double balance_tolerance = 0.25;
// A line's kept points go out in pieces of this many.
inline constexpr int line_piece_points = 100;

// One balance line as it is drawn: its kept points waiting to go out.
struct chart_line {
    const char* series; // its class: "with", or "plain" for the loan without additional principal
    line_reduction reduction;
    line_point piece[line_piece_points];
    int count;
    int row; // rows taken so far
};

// The principal and interest paid under the bar being summed.
struct chart_bar {
    bool started;
    long long bar; // its first year over the bars' years
    long long principal_cents;
    long long interest_cents;
};

struct svg_schedule {
    std::FILE* file;
    const loan_profile* loan;
    double rate; // the rate per payment of the run
    chart_frame frame;
    chart_line line;
    chart_bar bar;
    int payments;          // regular rows taken
    double total_interest; // the interest to date of the last row
};
// Begins with the frame, measured from runs of the loan that draw nothing;
// then the balance and the bars row by row; at the end of a closed run, the
// loan without its additional principal, the payoff days and the totals.
schedule_sink svg_sink(svg_schedule& svg);

#endif
