// The cursor moves most terminals describe in the ANSI form ("\E[%i%p1%d;%p2%dH",
// "\E[%i%p1%dG", "\E[%i%p1%dd"), made straight from the digits: the bytes tiparm
// and tputs make of those forms, without a table or the formatter on the way.
#ifndef TALLYMAR_CONSOLE_ANSI_MOVE_H
#define TALLYMAR_CONSOLE_ANSI_MOVE_H

enum : int { ANSI_MOVE_MAX = 10 }; // "\E[" and two numbers up to 255, ';' and the final byte

// The move to first (and second, unless it is -1), each from 0 and under 255, ending in
// final ('H', 'G' or 'd'), written at out; returns where it ends.
char* put_ansi_move(char* out, int first, int second, char final);

#endif
