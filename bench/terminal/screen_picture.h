// What an 80x25 terminal shows, cell by cell: characters, colours, bold and the cursor.
#ifndef TALLYMAR_BENCH_SCREEN_PICTURE_H
#define TALLYMAR_BENCH_SCREEN_PICTURE_H

enum : int { PICTURE_ROWS = 25, PICTURE_COLS = 80 };

struct picture_cell {
    char ch;
    int fg, bg; // terminal colour index, -1 for the default colour
    int bold;
};

struct screen_picture {
    picture_cell cells[PICTURE_ROWS][PICTURE_COLS];
    int cursor_row, cursor_col; // from 0
};

bool screen_picture_save(const char* path, const screen_picture& picture);
bool screen_picture_load(const char* path, screen_picture* picture);

#endif
