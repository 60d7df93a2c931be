// Start-up in its fixed order, and the interactive program from there to the end.
#ifndef TALLYMAR_APP_STARTUP_H
#define TALLYMAR_APP_STARTUP_H

#include <cstdint>

// Defaults, colours, the display check, the screen and the nine menus.
void startup(const char* program_path, bool& config_error, char* bad_word);
// The interactive program, with an optional profile to load; returns its exit status.
int tallymar_main(int argc, char** argv);

#endif
