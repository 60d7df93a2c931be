// The command line (COMMAND_ROW) and the message line (MESSAGE_ROW).
#ifndef TALLYMAR_TOOLKIT_STATUS_LINE_H
#define TALLYMAR_TOOLKIT_STATUS_LINE_H

void show_message(const char* text);
// show_message of a message about a file (file_message): the text, then the name if any.
void show_file_message(const char* text, const char* name);
void clear_message_line();
void clear_command_line();

#endif
