// Start-up and the main menu's command loop.
#ifndef TALLYMAR_SHELL_MAIN_LOOP_H
#define TALLYMAR_SHELL_MAIN_LOOP_H

#include <cstdint>

void startup(const char* program_path, int16_t& config_error, char* bad_word);
// Runs the program; returns its exit status.
int tallymar_main(int argc, char** argv);

#endif
