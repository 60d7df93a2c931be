// The ANSI moves made from their digits against the terminal library's own
// expansion of the same forms, at every position they are made for.
#include <gtest/gtest.h>

#include <string>
#include <term.h>

#include "console/ansi_move.h"

namespace {

std::string made(int first, int second, char final)
{
    char bytes[ANSI_MOVE_MAX];
    return std::string(bytes, put_ansi_move(bytes, first, second, final));
}

TEST(ansi_move, every_move_is_the_bytes_the_terminal_library_makes_of_its_form)
{
    for (int first = 0; first < 255; ++first) {
        ASSERT_EQ(made(first, -1, 'G'), tiparm("\033[%i%p1%dG", first)) << first;
        ASSERT_EQ(made(first, -1, 'd'), tiparm("\033[%i%p1%dd", first)) << first;
        for (int second = 0; second < 255; ++second)
            ASSERT_EQ(made(first, second, 'H'), tiparm("\033[%i%p1%d;%p2%dH", first, second))
                << first << "," << second;
    }
}

TEST(ansi_move, the_longest_move_fits_its_room)
{
    EXPECT_EQ(made(254, 254, 'H'), "\033[255;255H");
    EXPECT_EQ(made(254, 254, 'H').size(), static_cast<std::size_t>(ANSI_MOVE_MAX));
}

} // namespace
