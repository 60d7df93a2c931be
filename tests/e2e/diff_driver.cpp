// Draws random screens through the console and the terminal backend, one for
// each key read, the same screens for the same seed: "diff" sends each as the
// backend's update of the cells that changed, "full" asks for a whole repaint
// every time. Both run in a terminal emulator; their screens must be the same.
//     e2e_diff_driver SEED diff|full      (q ends it)
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/console.h"

namespace {

// A small generator of its own, the same sequence everywhere.
struct random_numbers {
    std::uint64_t state;
    unsigned next(unsigned bound)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33) % bound;
    }
    int between(int low, int high)
    {
        return low + static_cast<int>(next(static_cast<unsigned>(high - low + 1)));
    }
};

// Text as a menu has it: words, runs of blanks, now and then a run of one character.
void put_random_text(random_numbers& random, int length)
{
    char text[SCREEN_COLS + 1];
    int n = 0;
    while (n < length && n < SCREEN_COLS) {
        int run = random.between(1, 6);
        char ch = random.next(3) == 0 ? ' ' : static_cast<char>(random.between(33, 126));
        for (int i = 0; i < run && n < length && n < SCREEN_COLS; ++i)
            text[n++] = random.next(4) == 0 ? static_cast<char>(random.between(33, 126)) : ch;
    }
    text[n] = '\0';
    con_put_text(text);
}

// One change of the kinds the screens make: a window cleared, text in new
// colours, the end of a line cleared, a single cell, a row's tail of blanks.
void change_screen(random_numbers& random)
{
    int changes = random.between(1, 8);
    for (int i = 0; i < changes; ++i) {
        con_set_fg(random.between(0, 15));
        con_set_bg(random.between(0, 7));
        switch (random.next(6)) {
        case 0: {
            int left = random.between(1, SCREEN_COLS), top = random.between(1, SCREEN_ROWS);
            con_set_window(left, top, random.between(left, SCREEN_COLS), random.between(top, SCREEN_ROWS));
            con_clear_window();
            con_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
            break;
        }
        case 1:
            con_goto(random.between(1, SCREEN_COLS), random.between(1, SCREEN_ROWS));
            put_random_text(random, random.between(1, 30));
            break;
        case 2:
            con_goto(random.between(1, SCREEN_COLS), random.between(1, SCREEN_ROWS));
            con_clear_eol();
            break;
        case 3:
            con_goto(random.between(1, SCREEN_COLS), random.between(1, SCREEN_ROWS));
            con_put_char(static_cast<char>(random.between(32, 126)));
            break;
        case 4: // the last column, the bottom right cell among them
            con_goto(SCREEN_COLS - random.between(0, 2), random.between(SCREEN_ROWS - 1, SCREEN_ROWS));
            put_random_text(random, 3);
            break;
        default: // a whole row, so that rows go blank and come back
            con_goto(1, random.between(1, SCREEN_ROWS));
            if (random.next(2) == 0)
                con_clear_eol();
            else
                put_random_text(random, SCREEN_COLS);
            break;
        }
    }
    // A blank row somewhere, so that a terminal of 24 rows has one to leave out
    // (another one from time to time) and shows the screen, not the size notice.
    con_goto(1, random.between(2, SCREEN_ROWS - 2));
    con_clear_eol();
    con_goto(random.between(1, SCREEN_COLS), random.between(1, SCREEN_ROWS));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    random_numbers random{std::strtoull(argv[1], nullptr, 10)};
    bool full = std::strcmp(argv[2], "full") == 0;
    if (!con_display_ok())
        return 1;
    con_start();
    for (;;) {
        int key = con_read_byte();
        if (key == 'q')
            break;
        change_screen(random);
        if (full)
            con_repaint();
    }
    con_stop();
    return 0;
}
