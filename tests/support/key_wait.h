// Runs a piece of the program until it asks for a key that is not queued, so a
// test can look at the screen as the user sees it while the program waits.
#ifndef TALLYMAR_TESTS_KEY_WAIT_H
#define TALLYMAR_TESTS_KEY_WAIT_H

#include <csetjmp>

#include "console/memory_console.h"

inline std::jmp_buf& key_wait_point()
{
    static std::jmp_buf point;
    return point;
}

[[noreturn]] inline void key_wait_jump() { std::longjmp(key_wait_point(), 1); }

// True when action returned by itself, false when it stopped waiting for a key.
template <class Action> bool run_until_key_wait(Action action)
{
    memory_on_keys_exhausted(key_wait_jump);
    if (setjmp(key_wait_point()) != 0) {
        memory_on_keys_exhausted(nullptr);
        return false;
    }
    action();
    memory_on_keys_exhausted(nullptr);
    return true;
}

#endif
