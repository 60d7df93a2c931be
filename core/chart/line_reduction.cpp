// The line's start and end; its steps are inline in the header.
#include "core/chart/line_reduction.h"

#include "core/chart/chart_registers.h"

void start_line_reduction(line_reduction& line, double tolerance)
{
    line = line_reduction{};
    line.tolerance = tolerance;
}

bool finish_line_reduction(line_reduction& line, line_point& kept)
{
    if (!line.holding)
        return false;
    kept = line.held;
    line_steps::anchor_at(line, line.held);
    return true;
}
