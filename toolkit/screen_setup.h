// Taking the screen over at start and handing it back at the end.
#ifndef TALLYMAR_TOOLKIT_SCREEN_SETUP_H
#define TALLYMAR_TOOLKIT_SCREEN_SETUP_H

// Empties the menu store and takes the display; returns the text mode found.
int init_screen();
// The display as it was found: mode, colours and border.
void restore_screen();
// restore_screen, then the program ends with status 1 (con_exit_failure).
[[noreturn]] void restore_screen_and_exit();

#endif
