// The programs on an 80x25 terminal against their floors, each as a ratio with its spread:
// start-up to the first frame and system calls to the first key wait, against a bare
// curses program drawing the same frame (dynamically linked, taking the locale's character
// set); a menu change from the key written to the pty's master to the last byte read there,
// against a program that answers the key with one write of the same bytes, with the
// instructions per change (valgrind callgrind) beside it; and the bytes of a menu change, of a
// changed message line and of a changed value, against a bare curses program shown the same
// pictures. The timed figures run the floor and every program in the same rounds, each in turn
// first; a second program is also compared with the first ("tallymar87 vs tallymar").
// Usage: pty_frames BARE_FRAME BARE_PICTURES REPLAY_BYTES runs [startup|menu] PROGRAM...
// ("startup": only the first frame, for comparing any programs; "menu": only the menu
// change's times and instructions)
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "pair_figures.h"
#include "screen_picture.h"
#include "test_files.h"

namespace {

std::string folder;

std::string base_name(const char* path)
{
    std::string p = path;
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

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

void startup_figures(const std::vector<const char*>& programs, const char* bare, int runs)
{
    std::vector<const char*> sides = {bare};
    sides.insert(sides.end(), programs.begin(), programs.end());
    std::vector<std::vector<double>> us(sides.size()), bytes(sides.size());
    for (int i = 0; i < runs; ++i)
        for (std::size_t side : round_order(sides.size(), i))
            first_frame(sides[side], us[side], bytes[side]);
    std::vector<std::string> labels = {"bare"};
    for (const char* p : programs)
        labels.push_back(base_name(p));
    print_sides("start-up to the first full frame", labels, us, "us", 0.9);
    std::vector<std::vector<double>> first_bytes = {bytes[0], bytes[1]};
    print_pairs(("bytes of the first frame: " + labels[1]).c_str(), bytes[1], bytes[0], "B");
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

// The backquote repairs the screen: every cell sent again, against bare curses repainting the same picture.
const screen_change redraw = {"a backquote repaint, unchanged menu", {nullptr, nullptr}, "`", true};
const screen_change redraw_again = {"a second backquote repaint", {"`", nullptr}, "`", true};
const screen_change menu_change = {"main menu P: Payment Size menu", {nullptr, nullptr}, "P"};
// "Say what, Dudes?" replaced by "Mode is now Debug".
const screen_change message_change = {"one changed message line", {"~x", nullptr}, "~m"};
// The payment size of the loan size menu from 111111111111.11 to 999999999999.99, once typed.
const screen_change value_change = {
    "one changed value", {"lp111111111111.11\r", "p999999999999.99"}, "\r"};

// Microseconds from the key written to the pty's master to the last byte of the answer read
// there: the master read directly, nothing of the harness's own work (the terminal emulation)
// between the reads; the bytes read, in got.
double key_to_last_byte(e2e_session* s, const char* key, std::size_t expected, std::string& got)
{
    int master = terminal_master();
    if (master < 0)
        fail("no terminal to wait on");
    e2e_output_bytes(s); // whatever came before is taken in first
    got.clear();
    std::size_t count = std::strlen(key);
    long long start = clock_us();
    if (write(master, key, count) != static_cast<ssize_t>(count))
        fail("cannot press a key");
    long long last = start, deadline = start + 1000LL * E2E_TIMEOUT_MS;
    char buffer[65536];
    while (got.size() < expected) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            last = clock_us();
            got.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (clock_us() > deadline)
            fail(std::string("no answer to ") + key);
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, 100);
    }
    return static_cast<double>(last - start);
}

// The programs against a process that, idle in an identical terminal read by the same harness,
// answers the key with one write of the bytes the (first) program sent. The key comes pause_ms
// after each side went idle: at once, or after a pause as a person types, when the caches no
// longer hold what the last answer touched.
void menu_change_figure(const std::vector<const char*>& programs, const char* replay,
                        const screen_change& change, int pairs, int pause_ms)
{
    recorded_change r = record(programs[0], change);
    std::string bytes_path = folder + "/answer.bytes";
    write_file(bytes_path, r.bytes);
    const char* const replay_args[] = {bytes_path.c_str(), nullptr};
    std::vector<const char*> sides = {replay};
    sides.insert(sides.end(), programs.begin(), programs.end());
    std::vector<std::vector<double>> us(sides.size());
    int answers_differing = 0;
    for (int i = 0; i < pairs; ++i)
        for (std::size_t side : round_order(sides.size(), i)) {
            e2e_session* s = side == 0 ? start(replay, replay_args) : start(sides[side]);
            wait_idle(s, "the first frame");
            if (pause_ms > 0)
                usleep(static_cast<useconds_t>(pause_ms) * 1000);
            std::string got;
            us[side].push_back(key_to_last_byte(s, change.key, r.bytes.size(), got));
            if (got != r.bytes)
                ++answers_differing;
            e2e_end(s);
        }
    unlink(bytes_path.c_str());
    std::vector<std::string> labels = {"one write"};
    for (const char* p : programs)
        labels.push_back(base_name(p));
    std::string when = pause_ms > 0 ? ", key " + std::to_string(pause_ms) + " ms after idle"
                                    : ", key at once when idle";
    print_sides(std::string(change.name) + when + ", key to last byte", labels, us, "us", 1.3);
    if (answers_differing)
        std::printf("  (the answer's bytes differed from the recorded ones in %d runs)\n",
                    answers_differing);
}

// Instructions of a session under valgrind's callgrind: the keys typed one at a time, each
// answered before the next, then quit; -1 when valgrind is missing or the run failed.
double session_instructions(const char* program, const std::vector<std::string>& args,
                            const std::vector<std::string>& keys, const char* quit)
{
    const char* valgrind = "/usr/bin/valgrind";
    if (access(valgrind, X_OK) != 0)
        return -1;
    std::string log = folder + "/valgrind.log", out = folder + "/callgrind.out";
    char path[PATH_MAX];
    if (!realpath(program, path))
        return -1;
    std::vector<std::string> all = {"--tool=callgrind", "--log-file=" + log,
                                    "--callgrind-out-file=" + out, path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (const std::string& a : all)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    e2e_options o = e2e_default_options(valgrind);
    o.cwd = folder.c_str();
    o.args = argv.data();
    e2e_session* s = e2e_start(&o);
    if (!s)
        return -1;
    const int slow = 60000;
    bool ok = e2e_wait_idle(s, slow);
    for (const std::string& k : keys)
        if (ok) {
            e2e_type(s, k.c_str());
            ok = e2e_wait_idle(s, slow);
        }
    if (ok) {
        e2e_type(s, quit);
        ok = e2e_wait_exit(s, slow).ended;
    }
    e2e_end(s);
    std::string text = read_whole_file(log);
    unlink(log.c_str());
    unlink(out.c_str());
    std::size_t at = text.find("Collected : ");
    return ok && at != std::string::npos ? std::atof(text.c_str() + at + 12) : -1;
}

// Instructions per menu change: P into the payment size menu and Q back, count times, less the
// same session without them, over the changes; for the floor, the replayed answers of the same
// keys less one answer.
void menu_instructions_figure(const std::vector<const char*>& programs, const char* replay)
{
    if (access("/usr/bin/valgrind", X_OK) != 0) {
        std::printf("instructions per menu change: no valgrind\n");
        return;
    }
    const int count = 10;
    std::vector<std::string> changes;
    for (int i = 0; i < count; ++i) {
        changes.push_back("P");
        changes.push_back("Q");
    }
    double changes_made = 2.0 * count;
    // The floor: the recorded answers of P and of Q.
    recorded_change p = record(programs[0], menu_change);
    recorded_change q = record(programs[0], {"payment size menu Q", {"P", nullptr}, "Q"});
    std::string p_path = folder + "/p.bytes", q_path = folder + "/q.bytes";
    write_file(p_path, p.bytes);
    write_file(q_path, q.bytes);
    std::vector<std::string> all_files, one_file = {p_path};
    for (int i = 0; i < count; ++i) {
        // replay_bytes is started from the folder: the files by their full names.
        all_files.push_back(p_path);
        all_files.push_back(q_path);
    }
    // Each count taken three times, as callgrind's move a little from run to run.
    const int runs = 3;
    std::vector<std::vector<double>> per_change(programs.size() + 1);
    for (int run = 0; run < runs; ++run) {
        double floor_all = session_instructions(replay, all_files, changes, "x");
        double floor_one = session_instructions(replay, one_file, {"P"}, "x");
        per_change[0].push_back(floor_all < 0 || floor_one < 0
                                    ? -1
                                    : (floor_all - floor_one) / (changes_made - 1));
        for (std::size_t k = 0; k < programs.size(); ++k) {
            double with = session_instructions(programs[k], {}, changes, "Q");
            double without = session_instructions(programs[k], {}, {}, "Q");
            per_change[k + 1].push_back(with < 0 || without < 0 ? -1 : (with - without) / changes_made);
        }
    }
    unlink(p_path.c_str());
    unlink(q_path.c_str());
    auto print_side = [&](const std::string& label, std::vector<double> counts) {
        std::sort(counts.begin(), counts.end());
        std::printf("  %s %.0f (%.0f-%.0f)", label.c_str(), counts[counts.size() / 2], counts.front(),
                    counts.back());
    };
    std::printf("%-62s", "instructions per menu change (P and Q, callgrind)");
    print_side("one write", per_change[0]);
    for (std::size_t k = 0; k < programs.size(); ++k)
        print_side(base_name(programs[k]), per_change[k + 1]);
    std::printf("  (%d runs each)", runs);
    std::printf("  target <= 30000\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s bare-frame bare-pictures replay-bytes runs [startup] program...\n",
                     argv[0]);
        return 2;
    }
    const char* bare_frame = argv[1];
    const char* bare_pictures = argv[2];
    const char* replay = argv[3];
    int runs = std::atoi(argv[4]);
    if (runs < 2)
        runs = 2;
    int first = 5;
    bool startup_only = std::strcmp(argv[5], "startup") == 0;
    bool menu_only = std::strcmp(argv[5], "menu") == 0;
    if (startup_only || menu_only)
        ++first;
    std::vector<const char*> programs(argv + first, argv + argc);
    if (programs.empty())
        return 2;
    char name[] = "/tmp/tallymar-frames.XXXXXX";
    if (!mkdtemp(name))
        fail("no temporary folder");
    folder = name;

    std::printf("Terminal figures, 80x25 pty, TERM=xterm-256color; each ratio is the median of "
                "program/floor over interleaved rounds, with its IQR and p10-p90:\n");
    if (menu_only) {
        menu_change_figure(programs, replay, menu_change, std::max(5, runs / 2), 0);
        menu_change_figure(programs, replay, menu_change, std::max(5, runs / 2), 40);
        menu_instructions_figure(programs, replay);
        rmdir(folder.c_str());
        return 0;
    }
    startup_figures(programs, bare_frame, runs);
    if (!startup_only) {
        system_call_figure(programs[0], bare_frame);
        menu_change_figure(programs, replay, menu_change, std::max(5, runs / 2), 0);
        menu_change_figure(programs, replay, menu_change, std::max(5, runs / 2), 40);
        menu_instructions_figure(programs, replay);
        bytes_figure(programs[0], bare_pictures, menu_change, 1.05);
        bytes_figure(programs[0], bare_pictures, redraw);
        bytes_figure(programs[0], bare_pictures, redraw_again);
        bytes_figure(programs[0], bare_pictures, message_change);
        bytes_figure(programs[0], bare_pictures, value_change);
    }
    rmdir(folder.c_str());
    return 0;
}
