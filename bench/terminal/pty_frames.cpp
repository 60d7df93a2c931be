// Start-up time and bytes sent to an 80x25 terminal: the program against the
// bare curses floor, and the bytes of a redraw and of small changes.
// Usage: pty_frames <program> <bare program> [runs] [startup]
// ("startup": only the first frame, for comparing any two programs)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"

struct frame_run {
    long long us;
    size_t bytes;
};

static e2e_session* start_at_first_frame(const char* program, frame_run* run)
{
    e2e_options o = e2e_default_options(program);
    o.cwd = "/tmp";
    e2e_session* s = e2e_start(&o);
    if (!s || !e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS) ||
        !e2e_wait_idle(s, E2E_TIMEOUT_MS)) {
        std::fprintf(stderr, "%s: no first frame\n", program);
        std::exit(1);
    }
    run->us = e2e_last_output_us(s);
    run->bytes = e2e_output_bytes(s);
    return s;
}

// Bytes the program sends in answer to keys, once it waits for the next key.
static size_t bytes_for(e2e_session* s, const char* keys)
{
    size_t before = e2e_output_bytes(s);
    e2e_type(s, keys);
    if (!e2e_wait_idle(s, E2E_TIMEOUT_MS)) {
        std::fprintf(stderr, "no answer to %s\n", keys);
        std::exit(1);
    }
    return e2e_output_bytes(s) - before;
}

template <typename T> static T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One line: the figure, its floor and their ratio (a floor of 0 has no ratio: met or missed).
static void figure(const char* name, double value, double floor, const char* unit)
{
    if (floor > 0)
        std::printf("%-46s %9.1f %-2s floor %9.1f %-2s ratio %6.3f\n", name, value, unit, floor,
                    unit, value / floor);
    else
        std::printf("%-46s %9.1f %-2s floor %9.1f %-2s ratio %s\n", name, value, unit, floor, unit,
                    value == 0 ? " 0 (met)" : "  n/a (above a floor of 0)");
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s program bare-program [runs]\n", argv[0]);
        return 2;
    }
    int runs = argc > 3 ? std::atoi(argv[3]) : 200;
    bool startup_only = argc > 4 && std::strcmp(argv[4], "startup") == 0;
    std::vector<long long> program_us, bare_us;
    std::vector<size_t> program_bytes, bare_bytes;
    std::vector<size_t> redraw, redraw_again, message, value_changed, value_same;
    for (int i = 0; i < runs; ++i) {
        frame_run run;
        // Interleaved, and in turn first, so that a busy moment of the machine and
        // the one started second weigh on both alike.
        if (i % 2 == 0) {
            e2e_end(start_at_first_frame(argv[2], &run));
            bare_us.push_back(run.us);
            bare_bytes.push_back(run.bytes);
        }
        e2e_session* s = start_at_first_frame(argv[1], &run);
        program_us.push_back(run.us);
        program_bytes.push_back(run.bytes);
        if (i % 2 == 1) {
            e2e_end(start_at_first_frame(argv[2], &run));
            bare_us.push_back(run.us);
            bare_bytes.push_back(run.bytes);
        }
        if (i < 20 && !startup_only) {
            redraw.push_back(bytes_for(s, "`"));
            redraw_again.push_back(bytes_for(s, "`"));
            bytes_for(s, "~x");                      // "Say what, Dudes?"
            message.push_back(bytes_for(s, "~m"));   // replaced by "Mode is now Debug"
            // One value of the loan size menu: entering a new payment size
            // against entering the same one again; the rest of the two answers is alike.
            bytes_for(s, "lp111111111111.11\r");
            bytes_for(s, "p999999999999.99");
            value_changed.push_back(bytes_for(s, "\r"));
            bytes_for(s, "p999999999999.99");
            value_same.push_back(bytes_for(s, "\r"));
        }
        e2e_end(s);
    }
    std::printf("Terminal figures, %d runs under an 80x25 pty, TERM=xterm-256color (medians):\n", runs);
    figure("start-up to the first full frame", static_cast<double>(median(program_us)),
           static_cast<double>(median(bare_us)), "us");
    figure("bytes of the first frame", static_cast<double>(median(program_bytes)),
           static_cast<double>(median(bare_bytes)), "B");
    if (startup_only)
        return 0;
    figure("bytes of a backquote redraw, unchanged menu", static_cast<double>(median(redraw)), 0,
           "B");
    figure("  the same, repeated (cursor already in place)",
           static_cast<double>(median(redraw_again)), 0, "B");
    figure("bytes of one changed message line (17 chars)", static_cast<double>(median(message)),
           64, "B");
    size_t changed = median(value_changed), same = median(value_same);
    figure("bytes of one changed value (15 of 20 chars)",
           static_cast<double>(changed > same ? changed - same : 0), 64, "B");
    return 0;
}
