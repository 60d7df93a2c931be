// The program on an 80x25 terminal against its floors, each as a ratio with its spread:
// start-up to the first frame and system calls to the first key wait, against a bare
// curses program drawing the same frame; a menu change from the key to the last byte,
// against one write of the same bytes; and the bytes of a menu change, of a changed
// message line and of a changed value, against a bare curses program shown the same pictures.
// Usage: pty_frames PROGRAM BARE_FRAME BARE_PICTURES REPLAY_BYTES [runs] [startup]
// ("startup": only the first frame, for comparing any two programs)
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "pair_figures.h"
#include "screen_picture.h"

namespace {

std::string folder;

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "pty_frames: %s\n", why.c_str());
    std::exit(1);
}

e2e_session* start(const char* program, const char* const* args = nullptr)
{
    e2e_options o = e2e_default_options(program);
    o.cwd = folder.c_str();
    o.args = args;
    e2e_session* s = e2e_start(&o);
    if (!s)
        fail(std::string("cannot start ") + program);
    return s;
}

void wait_idle(e2e_session* s, const char* what)
{
    if (!e2e_wait_idle(s, E2E_TIMEOUT_MS))
        fail(std::string("no wait for a key after ") + what);
}

// Microseconds from the start to the first full frame, and its bytes.
void first_frame(const char* program, std::vector<double>& us, std::vector<double>& bytes)
{
    e2e_session* s = start(program);
    if (!e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS))
        fail(std::string(program) + ": no first frame");
    wait_idle(s, "the first frame");
    us.push_back(static_cast<double>(e2e_last_output_us(s)));
    bytes.push_back(static_cast<double>(e2e_output_bytes(s)));
    e2e_end(s);
}

void startup_figures(const char* program, const char* bare, int runs)
{
    std::vector<double> program_us, bare_us, program_bytes, bare_bytes;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, and in turn first, so that a busy moment of the machine weighs on both alike.
        if (i % 2 == 0)
            first_frame(bare, bare_us, bare_bytes);
        first_frame(program, program_us, program_bytes);
        if (i % 2 == 1)
            first_frame(bare, bare_us, bare_bytes);
    }
    print_pairs("start-up to the first full frame", program_us, bare_us, "us");
    print_pairs("bytes of the first frame", program_bytes, bare_bytes, "B");
}

// System calls from the program's start to its first wait for a key, counted with strace; empty
// when strace is missing. Both programs quit on "q" once they wait.
std::map<std::string, int> calls_to_first_key(const char* program)
{
    std::map<std::string, int> calls;
    const char* strace = "/usr/bin/strace";
    if (access(strace, X_OK) != 0)
        return calls;
    char path[PATH_MAX];
    if (!realpath(program, path))
        fail(std::string("no ") + program);
    std::string trace = folder + "/calls.trace";
    const char* const args[] = {"-f", "-qq", "-o", trace.c_str(), path, nullptr};
    e2e_session* s = start(strace, args);
    if (!e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS))
        fail(std::string(program) + ": no first frame under strace");
    e2e_type(s, "q");
    if (!e2e_wait_exit(s, E2E_TIMEOUT_MS).ended)
        fail(std::string(program) + ": did not quit under strace");
    e2e_end(s);
    std::FILE* f = std::fopen(trace.c_str(), "r");
    char line[4096];
    while (f && std::fgets(line, sizeof line, f)) {
        const char* p = line;
        while (*p == ' ' || (*p >= '0' && *p <= '9'))
            ++p; // the process id, when strace puts one
        if (std::strncmp(p, "+++", 3) == 0 || std::strncmp(p, "---", 3) == 0 ||
            std::strstr(p, "resumed>"))
            continue;
        if (std::strncmp(p, "read(0,", 7) == 0)
            break;
        std::string name(p, std::strcspn(p, "("));
        ++calls[name];
    }
    if (f)
        std::fclose(f);
    unlink(trace.c_str());
    return calls;
}

int total(const std::map<std::string, int>& calls)
{
    int n = 0;
    for (const auto& c : calls)
        n += c.second;
    return n;
}

void system_call_figure(const char* program, const char* bare)
{
    std::vector<double> program_calls, bare_calls;
    std::map<std::string, int> program_kinds, bare_kinds;
    for (int i = 0; i < 3; ++i) {
        bare_kinds = calls_to_first_key(bare);
        program_kinds = calls_to_first_key(program);
        if (program_kinds.empty())
            break;
        program_calls.push_back(total(program_kinds));
        bare_calls.push_back(total(bare_kinds));
    }
    if (program_calls.empty()) {
        std::printf("system calls to the first key wait: no strace\n");
        return;
    }
    print_pairs("system calls to the first key wait", program_calls, bare_calls, "");
    std::string more;
    for (const auto& c : program_kinds) {
        int floor_count = bare_kinds.count(c.first) ? bare_kinds.at(c.first) : 0;
        if (c.second > floor_count)
            more += " " + c.first + " +" + std::to_string(c.second - floor_count);
    }
    if (!more.empty())
        std::printf("  more than the bare program:%s\n", more.c_str());
}

screen_picture capture(e2e_session* s)
{
    screen_picture p;
    e2e_cursor(s, &p.cursor_row, &p.cursor_col);
    --p.cursor_row;
    --p.cursor_col;
    for (int r = 0; r < PICTURE_ROWS; ++r)
        for (int c = 0; c < PICTURE_COLS; ++c) {
            e2e_cell cell = e2e_cell_at(s, r + 1, c + 1);
            p.cells[r][c] = {cell.ch, cell.fg, cell.bg, cell.bold};
        }
    return p;
}

// Where two pictures differ; "" when they are the same.
std::string picture_difference(const screen_picture& a, const screen_picture& b)
{
    for (int r = 0; r < PICTURE_ROWS; ++r)
        for (int c = 0; c < PICTURE_COLS; ++c) {
            const picture_cell& x = a.cells[r][c];
            const picture_cell& y = b.cells[r][c];
            if (x.ch != y.ch || x.fg != y.fg || x.bg != y.bg || x.bold != y.bold)
                return "cell " + std::to_string(r + 1) + "," + std::to_string(c + 1);
        }
    if (a.cursor_row != b.cursor_row || a.cursor_col != b.cursor_col)
        return "the cursor";
    return "";
}

// One screen change of the program: keys typed first, then the key that changes the picture.
struct screen_change {
    const char* name;
    const char* setup[2];
    const char* key;
    bool repaint = false; // the answer repaints every cell, as a repair of the screen does
};

struct recorded_change {
    screen_picture before, after;
    std::string bytes;
};

recorded_change record(const char* program, const screen_change& change)
{
    e2e_session* s = start(program);
    wait_idle(s, "the first frame");
    for (const char* keys : change.setup)
        if (keys) {
            e2e_type(s, keys);
            wait_idle(s, keys);
        }
    recorded_change r;
    r.before = capture(s);
    std::size_t before = e2e_output_bytes(s);
    e2e_type(s, change.key);
    wait_idle(s, change.key);
    r.bytes = output_since(s, before);
    r.after = capture(s);
    e2e_end(s);
    return r;
}

// The bytes a bare curses program sends for the same change of picture; -1 when it does
// not show the same pictures (then it is no floor).
long bare_bytes(const char* bare, const recorded_change& r, bool repaint)
{
    std::string before = folder + "/before.picture", after = folder + "/after.picture";
    if (!screen_picture_save(before.c_str(), r.before) || !screen_picture_save(after.c_str(), r.after))
        fail("cannot write the pictures");
    const char* const plain_args[] = {before.c_str(), after.c_str(), nullptr};
    const char* const repaint_args[] = {"--repaint", before.c_str(), after.c_str(), nullptr};
    const char* const* args = repaint ? repaint_args : plain_args;
    e2e_session* s = start(bare, args);
    wait_idle(s, "the bare program's first picture");
    std::string first = picture_difference(capture(s), r.before);
    std::size_t start_bytes = e2e_output_bytes(s);
    e2e_type(s, "k");
    wait_idle(s, "the bare program's second picture");
    long bytes = static_cast<long>(e2e_output_bytes(s) - start_bytes);
    std::string second = picture_difference(capture(s), r.after);
    e2e_end(s);
    unlink(before.c_str());
    unlink(after.c_str());
    if (!first.empty() || !second.empty()) {
        std::printf("  the bare program's pictures differ from the program's at %s\n",
                    (first.empty() ? second : first).c_str());
        return -1;
    }
    return bytes;
}

// A few runs of each side, in turn, to show that the counts do not vary.
void bytes_figure(const char* program, const char* bare, const screen_change& change,
                  double max_ratio = 0)
{
    std::string name = std::string("bytes of ") + change.name;
    std::vector<double> program_bytes, floor_bytes;
    for (int i = 0; i < 3; ++i) {
        recorded_change r = record(program, change);
        long bytes = bare_bytes(bare, r, change.repaint);
        if (bytes < 0) {
            std::printf("%-48s %9zu B  no floor\n", name.c_str(), r.bytes.size());
            return;
        }
        program_bytes.push_back(static_cast<double>(r.bytes.size()));
        floor_bytes.push_back(static_cast<double>(bytes));
    }
    if (median_of(floor_bytes) == 0)
        std::printf("%-48s %9.1f B  floor %9.1f B  ratio %s\n", name.c_str(),
                    median_of(program_bytes), 0.0,
                    median_of(program_bytes) == 0 ? "met (nothing sent)" : "n/a (above a floor of 0)");
    else
        print_pairs(name.c_str(), program_bytes, floor_bytes, "B", max_ratio);
}

// Microseconds from the key to the last byte of the answer taken in by the harness.
double key_to_last_byte(e2e_session* s, const char* key, std::size_t expected)
{
    std::size_t before = e2e_output_bytes(s);
    int master = terminal_master();
    if (master < 0)
        fail("no terminal to wait on");
    long long start = press_keys(s, master, key);
    if (start < 0 || !wait_for_bytes(s, master, before + expected, E2E_TIMEOUT_MS))
        fail(std::string("no answer to ") + key);
    return static_cast<double>(clock_us() - start);
}

// The program against a process that, idle in an identical terminal read by the same harness,
// answers the key with one write of the bytes the program sent.
void menu_change_figure(const char* program, const char* replay, const screen_change& change,
                        int pairs)
{
    recorded_change r = record(program, change);
    std::string bytes_path = folder + "/answer.bytes";
    write_file(bytes_path, r.bytes);
    const char* const replay_args[] = {bytes_path.c_str(), nullptr};
    std::vector<double> program_us, floor_us;
    int answers_differing = 0;
    for (int i = 0; i < pairs; ++i)
        for (int turn = 0; turn < 2; ++turn) {
            bool floor_turn = (turn == 0) == (i % 2 == 0);
            e2e_session* s = floor_turn ? start(replay, replay_args) : start(program);
            wait_idle(s, "the first frame");
            std::size_t before = e2e_output_bytes(s);
            double us = key_to_last_byte(s, change.key, r.bytes.size());
            wait_idle(s, change.key);
            if (output_since(s, before) != r.bytes)
                ++answers_differing;
            e2e_end(s);
            (floor_turn ? floor_us : program_us).push_back(us);
        }
    unlink(bytes_path.c_str());
    std::string name = std::string(change.name) + ", key to last byte";
    print_pairs(name.c_str(), program_us, floor_us, "us");
    if (answers_differing)
        std::printf("  (the answer's bytes differed from the recorded ones in %d runs)\n",
                    answers_differing);
}

// The backquote repairs the screen: every cell sent again, against bare curses repainting the same picture.
const screen_change redraw = {"a backquote repaint, unchanged menu", {nullptr, nullptr}, "`", true};
const screen_change redraw_again = {"a second backquote repaint", {"`", nullptr}, "`", true};
const screen_change menu_change = {"main menu P: Payment Size menu", {nullptr, nullptr}, "P"};
// "Say what, Dudes?" replaced by "Mode is now Debug".
const screen_change message_change = {"one changed message line", {"~x", nullptr}, "~m"};
// The payment size of the loan size menu from 111111111111.11 to 999999999999.99, once typed.
const screen_change value_change = {
    "one changed value", {"lp111111111111.11\r", "p999999999999.99"}, "\r"};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s program bare-frame bare-pictures replay-bytes [runs] [startup]\n",
                     argv[0]);
        return 2;
    }
    const char* program = argv[1];
    const char* bare_frame = argv[2];
    const char* bare_pictures = argv[3];
    const char* replay = argv[4];
    int runs = argc > 5 ? std::atoi(argv[5]) : 200;
    if (runs < 2)
        runs = 2;
    bool startup_only = argc > 6 && std::strcmp(argv[6], "startup") == 0;
    char name[] = "/tmp/tallymar-frames.XXXXXX";
    if (!mkdtemp(name))
        fail("no temporary folder");
    folder = name;

    std::printf("Terminal figures, 80x25 pty, TERM=xterm-256color; each ratio is the median of "
                "program/floor over interleaved pairs, with its IQR and p10-p90:\n");
    startup_figures(program, bare_frame, runs);
    if (!startup_only) {
        system_call_figure(program, bare_frame);
        menu_change_figure(program, replay, menu_change, std::max(5, runs / 2));
        bytes_figure(program, bare_pictures, menu_change, 1.05);
        bytes_figure(program, bare_pictures, redraw);
        bytes_figure(program, bare_pictures, redraw_again);
        bytes_figure(program, bare_pictures, message_change);
        bytes_figure(program, bare_pictures, value_change);
    }
    rmdir(folder.c_str());
    return 0;
}
