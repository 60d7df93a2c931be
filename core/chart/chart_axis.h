// A chart's amount axis: round steps from zero to the top, amounts shown with
// thousands separators, and how wide a label stands.
#ifndef TALLYMAR_CORE_CHART_AXIS_H
#define TALLYMAR_CORE_CHART_AXIS_H

#include <cstddef>

// Steps of 1, 2 or 5 times a power of ten from zero, the fewest that reach top.
struct amount_axis {
    double step;
    int steps;    // the last tick, steps * step, is at or above top
    int decimals; // what a tick's amount needs to show the step exactly
};
// The axis with the smallest step that reaches top (above zero) in at most max_steps.
amount_axis axis_for(double top, int max_steps);
inline double axis_top(const amount_axis& axis) { return axis.step * axis.steps; }

// Room put_grouped may take: a double's widest whole part with its separators.
inline constexpr std::size_t grouped_room = 480;
// value with decimals places, its whole part in groups of three split by commas: "1,234.50".
char* put_grouped(char* at, double value, int decimals);
// A count of cents the same way, with two decimals.
char* put_grouped_cents(char* at, long long cents);
// A count of cents plainly, as the exports write amounts: "-1234.50".
char* put_cents(char* at, long long cents);

// Width of a text in the chart's font at a size, near enough to lay labels out.
double label_width(const char* text, double size);

#endif
