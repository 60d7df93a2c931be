// The command line's messages on standard error: each line begins "tallymar: ",
// a file's failure gives the system's cause, and the names and values in them
// show their control characters escaped, never raw.
#ifndef TALLYMAR_APP_BATCH_MESSAGES_H
#define TALLYMAR_APP_BATCH_MESSAGES_H

#include <string_view>

// Room for a file name of 4095 bytes with every byte escaped.
inline constexpr std::size_t shown_text_size = 4 * 4096 + 1;

// A name or value as a message shows it: each byte of a control character as
// a backslash and three octal digits (ESC is \033). The text lasts until the
// next call but one, enough for the two names a message may hold; it is kept
// off the stack, where a text this size in every caller's frame would cost each
// run the pages of frames it never uses.
const char* shown(std::string_view value);

// One message line; returns status.
[[gnu::format(printf, 2, 3)]] int report(int status, const char* format, ...);
// A usage error: the message, then the hint to the help; returns 2.
[[gnu::format(printf, 1, 2)]] int report_usage(const char* format, ...);
// "cannot write NAME: cause" ("what" before the name: "profile " or ""), or
// the same for standard output when name is null; returns 1.
int report_write(const char* what, const char* name, int error);

#endif
