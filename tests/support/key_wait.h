// Runs a piece of the program until it asks for a key that is not queued, so a
// test can look at the screen as the user sees it while the program waits.
#ifndef TALLYMAR_TESTS_KEY_WAIT_H
#define TALLYMAR_TESTS_KEY_WAIT_H

#include "console/console.h"
#include "console/memory_console.h"

// Thrown by the key read that found the script empty; only run_until_key_wait catches it.
struct key_wait_reached {};

// The grid as it stood at that read, before unwinding closed the pop-ups drawn over it.
inline screen_state& key_wait_screen()
{
    static screen_state grid;
    return grid;
}

[[noreturn]] inline void stop_at_key_wait()
{
    key_wait_screen() = screen;
    throw key_wait_reached{};
}

// True when action returned by itself, false when it stopped waiting for a key;
// either way every object of the session on the way out is destroyed.
template <class Action> bool run_until_key_wait(Action action)
{
    memory_on_keys_exhausted(stop_at_key_wait);
    bool returned = true;
    try {
        action();
    } catch (const key_wait_reached&) {
        returned = false;
    }
    memory_on_keys_exhausted(nullptr);
    if (!returned)
        screen = key_wait_screen();
    return returned;
}

#endif
