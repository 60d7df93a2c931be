// The floor for the first frame: the least a curses program does to show the
// main menu's 80x25 picture (same texts, same colours) and wait for a key. It takes
// the locale's character set first, as any program showing typed text must.
#include <clocale>
#include <curses.h>
#include <initializer_list>

static const char* const items[] = {
    "L - Compute Loan Size",        "P - Compute Payment Size",
    "I - Compute Interest Rate",    "N - Compute Number of Payments",
    "S - Compute Amortization Schedule", nullptr,
    "F - Read/Write Loan Profile File",  nullptr,
    "A - About Tallymar",           nullptr,
    "D - DOS Shell",                "H - Help",
    "Q - Quit Tallymar",
};

int main()
{
    std::setlocale(LC_CTYPE, "");
    if (!newterm(nullptr, stdout, stdin))
        return 1;
    start_color();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    init_pair(1, COLOR_BLACK, COLOR_RED);
    init_pair(2, COLOR_BLACK, COLOR_CYAN);
    bkgdset(' ' | COLOR_PAIR(2));
    erase();
    int row = 3;
    for (const char* item : items) {
        if (item)
            mvaddstr(row, 3, item);
        ++row;
    }
    attrset(COLOR_PAIR(1));
    for (int r : {0, 23, 24})
        mvhline(r, 0, ' ', 80);
    mvaddstr(0, 25, "Tallymar v2.4c3 () Main Menu");
    mvaddstr(23, 0, "Command        : ");
    mvaddstr(24, 0, "Prompt/Response: ");
    move(23, 17);
    refresh();
    getch();
    endwin();
    return 0;
}
