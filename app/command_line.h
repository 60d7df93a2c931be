// The program's command line: the interactive program with an optional
// profile, or one batch request that needs no terminal at all.
#ifndef TALLYMAR_APP_COMMAND_LINE_H
#define TALLYMAR_APP_COMMAND_LINE_H

// True when an argument is an option or "--"; otherwise the interactive program takes argv as it is.
bool options_given(int argc, char** argv);
// Reads the options and runs what they ask; returns the exit status
// (0 done, 1 refused, 2 command line not understood).
int command_line_main(int argc, char** argv);

#endif
