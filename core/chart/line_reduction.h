// A line of many points drawn with few, in one pass and fixed memory: a point is
// kept only where a straight segment from the point kept before it could no
// longer pass within the tolerance, measured upright, of every point in between.
// For a line that never rises, every two kept segments fall by more than the
// tolerance, so a line of height h keeps at most 2 h / tolerance + 2 points.
#ifndef TALLYMAR_CORE_LINE_REDUCTION_H
#define TALLYMAR_CORE_LINE_REDUCTION_H

#include <limits>

// A point of the line with what it stands for: the row it came from and its value.
struct line_point {
    double x;
    double y;
    int row;
    double value;
};

struct line_reduction {
    double tolerance;
    bool started;
    bool holding; // a point since the anchor waits to be dropped or kept
    line_point anchor;
    line_point held;
    // The slopes from the anchor whose segments pass near every point since it.
    double low;
    double high;
};

void start_line_reduction(line_reduction& line, double tolerance);

// The steps of the greedy cone of slopes: each point since the anchor narrows
// the slopes a segment from the anchor may take, and the first point outside
// them ends the segment. Inline, so that a row's point goes from its position
// to the cone in registers.
namespace line_steps {

inline constexpr double unbounded = std::numeric_limits<double>::infinity();

inline void anchor_at(line_reduction& line, const line_point& point)
{
    line.anchor = point;
    line.holding = false;
    line.low = -unbounded;
    line.high = unbounded;
}

// Whether a segment from the anchor to point passes near every point held since the anchor.
inline bool reaches(const line_reduction& line, const line_point& point)
{
    double dx = point.x - line.anchor.x;
    if (!(dx > 0))
        return line.low <= line.high;
    double slope = (point.y - line.anchor.y) / dx;
    return slope >= line.low && slope <= line.high;
}

// Holds point, narrowing the slopes to those that pass near it too.
inline void hold(line_reduction& line, const line_point& point)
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

} // namespace line_steps

// Takes the next point, whose x is never below the one before: true, with
// kept set, when that makes an earlier point (or this first one) part of the line.
inline bool reduce_line_point(line_reduction& line, const line_point& point, line_point& kept)
{
    if (!line.started) {
        line.started = true;
        line_steps::anchor_at(line, point);
        kept = point;
        return true;
    }
    if (!line.holding || line_steps::reaches(line, point)) {
        line_steps::hold(line, point);
        return false;
    }
    kept = line.held;
    line_steps::anchor_at(line, line.held);
    line_steps::hold(line, point);
    return true;
}
// The last point, which always ends the line: true, with kept set, unless it was kept already.
bool finish_line_reduction(line_reduction& line, line_point& kept);

#endif
