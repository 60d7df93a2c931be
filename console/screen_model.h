// The screen model's own workings, for the tests that hold them to account: the
// route the cell puts take, and a check of the caches kept beside the cells.
#ifndef TALLYMAR_CONSOLE_SCREEN_MODEL_H
#define TALLYMAR_CONSOLE_SCREEN_MODEL_H

#include "console/console.h"

// Runs of plain text go into the cells several at a time, and con_put_row finds
// a row that already shows its text without drawing it (on); or cell by cell,
// each row drawn, the plain route every build also has (off). On at start; the
// cells come out the same.
void con_set_fast_puts(bool on);
bool con_fast_puts();

// The caches beside the cells recomputed from the cells: where each row's run of
// cells like its last starts, the rows known to be all blanks of one colour pair,
// the blank row kept for each pair, and (given the cells the backend last compared
// with, or nullptr) that every row not marked drawn still shows the same. The
// first that does not hold, in words; nullptr when they all do.
const char* con_model_fault(const screen_cell (*shown)[SCREEN_COLS]);

#endif
