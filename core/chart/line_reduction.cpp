// The greedy cone of slopes: each point since the anchor narrows the slopes a
// segment from the anchor may take, and the first point outside them ends the segment.
#include "core/chart/line_reduction.h"

#include <limits>

#include "core/chart/chart_registers.h"

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

void anchor_at(line_reduction& line, const line_point& point)
{
    line.anchor = point;
    line.holding = false;
    line.low = -unbounded;
    line.high = unbounded;
}

// Whether a segment from the anchor to point passes near every point held since the anchor.
bool reaches(const line_reduction& line, const line_point& point)
{
    double dx = point.x - line.anchor.x;
    if (!(dx > 0))
        return line.low <= line.high;
    double slope = (point.y - line.anchor.y) / dx;
    return slope >= line.low && slope <= line.high;
}

// Holds point, narrowing the slopes to those that pass near it too.
void hold(line_reduction& line, const line_point& point)
{
    line.held = point;
    line.holding = true;
    double dx = point.x - line.anchor.x;
    if (dx > 0) {
        double low = (point.y - line.tolerance - line.anchor.y) / dx;
        double high = (point.y + line.tolerance - line.anchor.y) / dx;
        if (low > line.low)
            line.low = low;
        if (high < line.high)
            line.high = high;
        return;
    }
    // Straight above or below the anchor: no slope helps a point farther than the tolerance.
    double rise = point.y - line.anchor.y;
    if (rise > line.tolerance || rise < -line.tolerance) {
        line.low = unbounded;
        line.high = -unbounded;
    }
}

} // namespace

void start_line_reduction(line_reduction& line, double tolerance)
{
    line = line_reduction{};
    line.tolerance = tolerance;
}

bool reduce_line_point(line_reduction& line, const line_point& point, line_point& kept)
{
    if (!line.started) {
        line.started = true;
        anchor_at(line, point);
        kept = point;
        return true;
    }
    if (!line.holding || reaches(line, point)) {
        hold(line, point);
        return false;
    }
    kept = line.held;
    anchor_at(line, line.held);
    hold(line, point);
    return true;
}

bool finish_line_reduction(line_reduction& line, line_point& kept)
{
    if (!line.holding)
        return false;
    kept = line.held;
    anchor_at(line, line.held);
    return true;
}
