// The floor for the bytes of a screen change: a bare curses program shown the
// same pictures, one after another, a key apart. It draws every cell of each and
// leaves curses to send the difference.
// With --repaint every picture after the first is sent whole (clearok), as a repair of the screen.
// Usage: bare_pictures [--repaint] PICTURE... (files written by screen_picture_save)
#include <curses.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "screen_picture.h"

int main(int argc, char** argv)
{
    int first = argc > 1 && std::strcmp(argv[1], "--repaint") == 0 ? 2 : 1;
    bool repaint = first == 2;
    if (argc <= first || !newterm(nullptr, stdout, stdin))
        return 2;
    start_color();
    use_default_colors();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    std::map<std::pair<int, int>, short> pairs;
    for (int a = first; a < argc; ++a) {
        screen_picture picture;
        if (!screen_picture_load(argv[a], &picture)) {
            endwin();
            std::fprintf(stderr, "bare_pictures: cannot read %s\n", argv[a]);
            return 1;
        }
        for (int r = 0; r < PICTURE_ROWS; ++r)
            for (int c = 0; c < PICTURE_COLS; ++c) {
                const picture_cell& cell = picture.cells[r][c];
                auto colours = std::make_pair(cell.fg, cell.bg);
                auto found = pairs.find(colours);
                if (found == pairs.end()) {
                    short pair = static_cast<short>(pairs.size() + 1);
                    init_pair(pair, static_cast<short>(cell.fg), static_cast<short>(cell.bg));
                    found = pairs.emplace(colours, pair).first;
                }
                attr_t bold = cell.bold ? A_BOLD : A_NORMAL;
                attrset(static_cast<int>(COLOR_PAIR(found->second) | bold));
                mvaddch(r, c, static_cast<chtype>(static_cast<unsigned char>(cell.ch)));
            }
        move(picture.cursor_row, picture.cursor_col);
        if (repaint && a > first)
            clearok(curscr, TRUE);
        refresh();
        getch();
    }
    endwin();
    return 0;
}
