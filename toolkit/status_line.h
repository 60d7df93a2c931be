// The command line (row 24) and the message line (row 25).
#ifndef TALLYMAR_TOOLKIT_STATUS_LINE_H
#define TALLYMAR_TOOLKIT_STATUS_LINE_H

void show_message(const char* text);
// show_message of "%s %s" with a fixed text and a file name.
void show_file_message(const char* text, const char* name);
void clear_message_line();
void clear_command_line();

#endif
