// A line of many points drawn with few, in one pass and fixed memory: a point is
// kept only where a straight segment from the point kept before it could no
// longer pass within the tolerance, measured upright, of every point in between.
// For a line that never rises, every two kept segments fall by more than the
// tolerance, so a line of height h keeps at most 2 h / tolerance + 2 points.
#ifndef TALLYMAR_CORE_LINE_REDUCTION_H
#define TALLYMAR_CORE_LINE_REDUCTION_H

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
// Takes the next point, whose x is never below the one before: true, with
// kept set, when that makes an earlier point (or this first one) part of the line.
bool reduce_line_point(line_reduction& line, const line_point& point, line_point& kept);
// The last point, which always ends the line: true, with kept set, unless it was kept already.
bool finish_line_reduction(line_reduction& line, line_point& kept);

#endif
