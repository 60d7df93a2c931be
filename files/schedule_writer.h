// The schedule file's bytes: one fixed buffer written to the stream in large
// blocks, and the number formats of its rows (each the same bytes as printf's).
#ifndef TALLYMAR_FILES_SCHEDULE_WRITER_H
#define TALLYMAR_FILES_SCHEDULE_WRITER_H

#include <cstdio>

// Room that one reservation guarantees: a whole row or header line, even
// with the widest doubles.
enum : int { SCHEDULE_ROOM = 4096 };

// A place in the buffer with at least SCHEDULE_ROOM free bytes for file.
// The buffer holds one file's bytes at a time; another file's are written out first.
char* schedule_reserve(std::FILE* file);
// Keeps the bytes written from the last reservation up to end.
void schedule_commit(char* end);
// Writes the buffered bytes to their file; 0 when the stream took fewer.
int schedule_flush();

// printf's "%*.2lf": value with two decimals, right-aligned in width.
char* put_fixed(char* at, double value, int width);
// printf's "%*d".
char* put_int(char* at, int value, int width);
// printf's "%s" and "%*s".
char* put_text(char* at, const char* text);
char* put_padded(char* at, const char* text, int width);
char* put_repeated(char* at, char c, int count);
// Every line of the file ends in CR LF.
char* put_line_end(char* at);

#endif
