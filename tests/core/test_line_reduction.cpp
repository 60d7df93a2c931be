// The balance line's reduction: every row within the tolerance of the kept line,
// and few points kept where the line is smooth or falls in steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/chart/line_reduction.h"

namespace {

constexpr double tolerance = 0.25;

std::vector<line_point> reduced(const std::vector<line_point>& line)
{
    line_reduction reduction;
    start_line_reduction(reduction, tolerance);
    std::vector<line_point> kept;
    line_point k;
    for (const line_point& p : line)
        if (reduce_line_point(reduction, p, k))
            kept.push_back(k);
    if (finish_line_reduction(reduction, k))
        kept.push_back(k);
    return kept;
}

// How far point is, straight up or down, from the kept line where it passes point's x.
double upright_distance(const std::vector<line_point>& kept, const line_point& point)
{
    double nearest = INFINITY;
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
        const line_point& a = kept[i];
        const line_point& b = kept[i + 1];
        if (point.x < a.x || point.x > b.x)
            continue;
        double low, high;
        if (b.x == a.x) {
            low = std::min(a.y, b.y);
            high = std::max(a.y, b.y);
        } else {
            low = high = a.y + (b.y - a.y) * (point.x - a.x) / (b.x - a.x);
        }
        double off = point.y < low ? low - point.y : point.y > high ? point.y - high : 0;
        nearest = std::min(nearest, off);
    }
    return nearest;
}

// A line of count points from f over x in [0, 600], rows numbered from 0.
std::vector<line_point> line_of(int count, const std::function<double(int)>& x,
                                const std::function<double(int)>& y)
{
    std::vector<line_point> line;
    for (int i = 0; i < count; ++i)
        line.push_back({x(i), y(i), i, y(i)});
    return line;
}

double spread(int i, int count) { return 600.0 * i / (count - 1); }

} // namespace

TEST(line_reduction, every_point_stays_within_the_tolerance)
{
    const int n = 20000;
    // At most two points for each fall of the tolerance, on a line that never rises.
    auto falling_bound = [](double height) {
        return static_cast<std::size_t>(2 * height / tolerance + 2);
    };
    const struct {
        const char* name;
        std::vector<line_point> line;
        std::size_t most_kept;
    } cases[] = {
        {"straight", line_of(n, [](int i) { return spread(i, n); },
                             [](int i) { return 200 - i * 0.01; }),
         2},
        // A level-payment balance, slow at first and then faster: smooth, so far below the bound.
        {"balance", line_of(n, [](int i) { return spread(i, n); },
                            [](int i) {
                                double g = std::pow(1.0001, n);
                                return 200 * (g - std::pow(1.0001, i)) / (g - 1);
                            }),
         40},
        // Additional principal: a drop of 1.6 at the same x every 12 rows.
        {"steps", line_of(n, [](int i) { return spread(i - i / 13, n); },
                          [](int i) { return 2000 - i * 0.05 - (i / 13) * 1.6; }),
         falling_bound(2000)},
        // Steps of 0.1, below the tolerance, each half a unit long.
        {"fine steps", line_of(n, [](int i) { return i * 0.03; },
                               [](int i) { return 200 - (i / 16) * 0.1; }),
         falling_bound(200)},
        // A line that goes up and down by more than the tolerance keeps every turn.
        {"zigzag", line_of(200, [](int i) { return i; }, [](int i) { return i % 2 ? 1.0 : 0.0; }),
         200},
    };
    for (const auto& c : cases) {
        std::vector<line_point> kept = reduced(c.line);
        ASSERT_GE(kept.size(), 2u) << c.name;
        EXPECT_EQ(kept.front().row, c.line.front().row) << c.name;
        EXPECT_EQ(kept.back().row, c.line.back().row) << c.name;
        EXPECT_LE(kept.size(), c.most_kept) << c.name;
        double worst = 0;
        for (const line_point& p : c.line)
            worst = std::max(worst, upright_distance(kept, p));
        EXPECT_LE(worst, tolerance + 1e-9) << c.name;
        for (std::size_t i = 1; i < kept.size(); ++i)
            EXPECT_LT(kept[i - 1].row, kept[i].row) << c.name;
    }
}

TEST(line_reduction, a_smooth_line_keeps_few_points)
{
    const int n = 32767;
    std::vector<line_point> line = line_of(n, [](int i) { return spread(i, n); },
                                           [](int i) { return 200 * (1 - std::pow(i / 32766.0, 3)); });
    std::vector<line_point> kept = reduced(line);
    EXPECT_LT(kept.size(), 100u);
}

TEST(line_reduction, drops_straight_above_are_kept_when_wider_than_the_tolerance)
{
    const struct {
        double drop;
        std::size_t kept;
    } cases[] = {{0.1, 2}, {0.25, 2}, {0.3, 4}, {5, 4}};
    for (const auto& c : cases) {
        // Level, a drop at x = 10, level again.
        std::vector<line_point> line = {{0, 5, 0, 0},  {5, 5, 1, 0},           {10, 5, 2, 0},
                                        {10, 5 - c.drop, 3, 0}, {15, 5 - c.drop, 4, 0},
                                        {20, 5 - c.drop, 5, 0}};
        std::vector<line_point> kept = reduced(line);
        EXPECT_EQ(kept.size(), c.kept) << c.drop;
        for (const line_point& p : line)
            EXPECT_LE(upright_distance(kept, p), tolerance + 1e-9) << c.drop << " row " << p.row;
    }
}

TEST(line_reduction, one_point_is_kept_once)
{
    line_reduction reduction;
    start_line_reduction(reduction, tolerance);
    line_point kept{};
    EXPECT_TRUE(reduce_line_point(reduction, {3, 4, 7, 9.5}, kept));
    EXPECT_EQ(kept.row, 7);
    EXPECT_EQ(kept.value, 9.5);
    EXPECT_FALSE(finish_line_reduction(reduction, kept));
}
