// The pseudo-terminal harness: a program on the slave side, libvterm on the master side.
#include "harness.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

// Runs a program on a pseudo-terminal so that a test can type at it and look at the screen it
// draws. e2e_start forks the program onto the slave side and sets up a libvterm emulator. From
// then on pump moves bytes from the master into output and into the emulator, whose answers go
// back through write_to_program. Waiting for a key is detected from /proc: the program's state,
// its current system call, and its read counter against input_needed. The session owns its
// descriptors, its emulator and its child process until e2e_end releases them.
struct e2e_session {
    pid_t pid = -1;     // the process waited for: the program, or the job-control shell running it
    pid_t program = -1; // the program
    int job_control = 0;
    int master = -1;
    int slave = -1; // kept open: its input queue and modes stay readable
    int out_pipe = -1;
    int err_pipe = -1;
    VTerm* vt = nullptr;
    VTermScreen* vs = nullptr;
    int rows = 0, cols = 0;
    // Grows with each byte read from the master and is not trimmed, so e2e_wait_idle can compare
    // its size with the program's write counter.
    std::string output;
    std::string captured;
    std::string captured_err;
    bool cursor_visible = true;
    int bell_count = 0;
    bool alt_screen = false;
    bool ended = false;
    // In waitpid's encoding; e2e_wait_exit decodes it only once ended is true.
    int wait_status = 0;
    long long input_needed = 0; // the program's read count once all sent bytes are consumed
    termios start_modes{};
    long long started_us = 0;
    long long last_output_us = 0;
    std::string keys[E2E_KEY_COUNT];
    std::string terminal_key; // what e2e_terminal_key found
};

namespace {

// The monotonic clock keeps deadlines right when the system time is changed. 2 s and 500000 ns
// give 2000500.
long long now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

long long now_ms() { return now_us() / 1000; }

} // namespace

e2e_options e2e_default_options(const char* program)
{
    e2e_options o{};
    o.program = program;
    o.term = "xterm-256color";
    o.rows = 25;
    o.cols = 80;
    return o;
}

namespace {

// Everything the terminal sends back (answers to queries, keys it generated) goes to the program.
void write_to_program(e2e_session* s, const char* bytes, size_t count);

// Runs inside vterm_input_write, so an answer to a query is sent while pump is still taking in the
// output that asked for it.
void vterm_output(const char* bytes, size_t len, void* user)
{
    write_to_program(static_cast<e2e_session*>(user), bytes, len);
}

int on_bell(void* user)
{
    ++static_cast<e2e_session*>(user)->bell_count;
    return 1;
}

int on_termprop(VTermProp prop, VTermValue* val, void* user)
{
    if (prop == VTERM_PROP_ALTSCREEN)
        static_cast<e2e_session*>(user)->alt_screen = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<e2e_session*>(user)->cursor_visible = val->boolean;
    return 1;
}

VTermScreenCallbacks screen_callbacks()
{
    VTermScreenCallbacks cb{};
    cb.settermprop = on_termprop;
    cb.bell = on_bell;
    return cb;
}
// One table serves all sessions; the session itself arrives through the user pointer.
const VTermScreenCallbacks callbacks = screen_callbacks();

void load_keys(e2e_session* s, const char* term);

// The small job-control shell: the program is its job, in a process group of
// its own in the terminal's foreground. When the job stops, the shell takes the
// terminal and its own modes back and says so; on a line "fg" it gives them back
// and continues the job. It ends as the job ends, with its status.
[[noreturn]] void run_job_shell(const char* program, char** argv, int report)
{
    termios own{};
    tcgetattr(STDIN_FILENO, &own);
    // Without this the shell would be stopped by its own tcsetpgrp and tcsetattr calls while the
    // job has the foreground.
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP})
        signal(sig, SIG_IGN); // as an interactive shell has them
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        // Done while SIGTTOU is still ignored, as inherited from the shell: a process in a
        // background group that takes the terminal would otherwise be stopped here.
        tcsetpgrp(STDIN_FILENO, getpid());
        // Ignored signals stay ignored across execv, so without this the program could not be
        // stopped by SIGTSTP unless it set that up itself.
        for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP})
            signal(sig, SIG_DFL);
        execv(program, argv);
        _exit(127);
    }
    // Parent and child both set the group and the foreground, so it is settled whichever of them
    // runs first.
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    // Sent only after the job leads its own group in the foreground; write_to_program relies on
    // that when it compares the foreground group with the job's pid.
    ssize_t reported = write(report, &job, sizeof job);
    (void)reported;
    close(report);
    for (;;) {
        int status = 0;
        // WUNTRACED makes waitpid return for a stopped job too, not only for one that ended.
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR)
                continue;
            _exit(127);
        }
        if (WIFSTOPPED(status)) {
            termios job_modes{};
            // The job's modes are saved before the shell's replace them, so that fg can hand back
            // exactly what the program had set.
            tcgetattr(STDIN_FILENO, &job_modes);
            tcsetpgrp(STDIN_FILENO, getpgrp());
            tcsetattr(STDIN_FILENO, TCSADRAIN, &own);
            // The notice comes after the terminal and the modes are taken back; e2e_wait_stopped
            // looks for its text together with both of those.
            static const char stopped[] = "\r\n[1]+  Stopped\r\n$ ";
            ssize_t said = write(STDOUT_FILENO, stopped, sizeof stopped - 1);
            for (char line[64]; said >= 0;) {
                ssize_t n = read(STDIN_FILENO, line, sizeof line);
                if (n >= 2 && line[0] == 'f' && line[1] == 'g')
                    break;
                // A line other than fg just gets a new prompt. A read error other than EINTR sets
                // said to -1, which ends the loop and continues the job as fg would.
                said = n < 0 && errno != EINTR ? -1 : write(STDOUT_FILENO, "$ ", 2);
            }
            // Modes and foreground are restored before SIGCONT, so the program does not wake in
            // the background or with the shell's modes.
            tcsetattr(STDIN_FILENO, TCSADRAIN, &job_modes);
            tcsetpgrp(STDIN_FILENO, job);
            // The negative pid addresses the job's whole process group, so children that stopped
            // with it continue too.
            kill(-job, SIGCONT);
            continue;
        }
        if (WIFEXITED(status))
            _exit(WEXITSTATUS(status));
        // The shell dies of the same signal as its job, so e2e_wait_exit reports the signal as if
        // the program had been the direct child. The _exit below is reached only if the signal did
        // not end the shell.
        signal(WTERMSIG(status), SIG_DFL);
        kill(getpid(), WTERMSIG(status));
        _exit(128 + WTERMSIG(status));
    }
}

[[noreturn]] void run_child(const e2e_options* o, const char* program, int slave,
                            int pipe_write, int err_write, int report)
{
    // Only a session leader without a controlling terminal can take one, so setsid has to come
    // before TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(pipe_write >= 0 ? pipe_write : slave, STDOUT_FILENO);
    dup2(err_write >= 0 ? err_write : slave, STDERR_FILENO);
    if (report >= 0) {
        // Moving the report descriptor to 3 lets one close_range call close all the rest: from 4
        // up with a job-control shell, from 3 up without.
        dup2(report, 3);
        report = 3;
        fcntl(report, F_SETFD, FD_CLOEXEC); // the shell's own, not the job's
    }
    syscall(SYS_close_range, report >= 0 ? 4U : 3U, ~0U, 0U);
    // Signals ignored by the test runner would stay ignored across execv, and so would its
    // blocked-signal mask, which is emptied below.
    for (int sig = 1; sig < NSIG; ++sig)
        signal(sig, SIG_DFL);
    rlimit no_core{0, 0}; // SIGQUIT ends the program without leaving a core file
    setrlimit(RLIMIT_CORE, &no_core);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (o->term)
        setenv("TERM", o->term, 1);
    else
        unsetenv("TERM");
    // The program's character set matches the terminal's, whatever the test runner's locale.
    setenv("LC_ALL", o->utf8 ? "C.UTF-8" : "C", 1);
    // Curses programs may prefer these variables to the window size, which would hide the size
    // given to the pseudo-terminal.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    // The caller's entries come last, so they can override TERM, LC_ALL, LINES and COLUMNS set or
    // removed above.
    for (const char* const* e = o->env; e && *e; ++e)
        putenv(const_cast<char*>(*e));
    // Status 126 means the working directory could not be entered, 127 that the program could not
    // be run.
    if (o->cwd && chdir(o->cwd) != 0)
        _exit(126);
    // Room for the program name, up to 64 arguments and the closing null pointer; further
    // arguments are dropped.
    char* argv[66];
    int argc = 0;
    argv[argc++] = const_cast<char*>(o->program);
    for (const char* const* a = o->args; a && *a && argc < 65; ++a)
        argv[argc++] = const_cast<char*>(*a);
    argv[argc] = nullptr;
    if (o->job_control)
        run_job_shell(program, argv, report);
    // program is the path resolved before the chdir, while argv[0] keeps the spelling the caller
    // gave.
    execv(program, argv);
    _exit(127);
}

} // namespace

// Returns nullptr when the pseudo-terminal, a pipe, the fork or the job-control shell's report
// fails. A program that cannot be executed still gives a session, which then ends with status 127.
e2e_session* e2e_start(const e2e_options* o)
{
    e2e_session* s = new e2e_session;
    s->rows = o->rows;
    s->cols = o->cols;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(o->rows);
    ws.ws_col = static_cast<unsigned short>(o->cols);
    if (openpty(&s->master, &s->slave, nullptr, nullptr, &ws) != 0) {
        delete s;
        return nullptr;
    }
    if (o->exact_output) {
        termios t;
        tcgetattr(s->slave, &t);
        // Without output processing the terminal driver no longer turns "\n" into "\r\n", so
        // output holds the program's own bytes. It is done before start_modes is read, so it
        // counts as part of the initial state.
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(s->slave, TCSANOW, &t);
    }
    tcgetattr(s->slave, &s->start_modes);
    // pump and take_pipe read until nothing is left, which would hang on a blocking descriptor.
    fcntl(s->master, F_SETFL, fcntl(s->master, F_GETFL) | O_NONBLOCK);
    fcntl(s->master, F_SETFD, FD_CLOEXEC);
    fcntl(s->slave, F_SETFD, FD_CLOEXEC);
    load_keys(s, o->term);

    s->vt = vterm_new(o->rows, o->cols);
    vterm_set_utf8(s->vt, o->utf8 ? 1 : 0);
    vterm_output_set_callback(s->vt, vterm_output, s);
    s->vs = vterm_obtain_screen(s->vt);
    vterm_screen_enable_altscreen(s->vs, 1); // before the reset, or it has no effect
    vterm_screen_set_callbacks(s->vs, &callbacks, s);
    vterm_screen_reset(s->vs, 1);
    // Goes straight to the emulator, so this text stands on the screen but is not counted in
    // output.
    if (o->shell_screen)
        vterm_input_write(s->vt, o->shell_screen, std::strlen(o->shell_screen));

    int pipe_fds[2] = {-1, -1};
    int err_fds[2] = {-1, -1};
    int job_fds[2] = {-1, -1}; // the job-control shell tells the job's pid here
    s->job_control = o->job_control;
    if ((o->stdout_to_pipe && pipe(pipe_fds) != 0) || (o->stderr_to_pipe && pipe(err_fds) != 0) ||
        (o->job_control && pipe(job_fds) != 0)) {
        e2e_end(s);
        return nullptr;
    }
    // A relative program path names a file from the test's folder, not from cwd.
    char program[PATH_MAX];
    // Resolved before the fork, while the working directory is still the test's. If that fails the
    // path is used as given, and a failing execv then shows as status 127.
    if (!realpath(o->program, program))
        std::snprintf(program, sizeof program, "%s", o->program);
    s->started_us = now_us();
    s->pid = fork();
    if (s->pid == 0)
        run_child(o, program, s->slave, pipe_fds[1], err_fds[1], job_fds[1]);
    // The parent keeps only the read ends, so a pipe can report its end once the program's side
    // has closed it.
    for (int fd : {pipe_fds[1], err_fds[1], job_fds[1]})
        if (fd >= 0)
            close(fd);
    s->program = s->pid;
    if (job_fds[0] >= 0) {
        pollfd p{job_fds[0], POLLIN, 0};
        pid_t job = -1;
        // If the shell dies before reporting, the read gives 0 bytes instead of a pid and the
        // start fails without waiting out the timeout.
        if (s->pid < 0 || poll(&p, 1, E2E_TIMEOUT_MS) != 1 || read(job_fds[0], &job, sizeof job) != sizeof job)
            job = -1;
        close(job_fds[0]);
        s->program = job;
        if (job < 0) {
            e2e_end(s);
            return nullptr;
        }
    }
    s->out_pipe = pipe_fds[0];
    s->err_pipe = err_fds[0];
    for (int fd : {s->out_pipe, s->err_pipe})
        if (fd >= 0)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (s->pid < 0) {
        e2e_end(s);
        return nullptr;
    }
    return s;
}

void e2e_end(e2e_session* s)
{
    if (!s)
        return;
    // Once ended is set the child has been reaped and its pid may belong to another process, so
    // nothing is killed then.
    if (s->pid > 0 && !s->ended) {
        // The job is killed apart from its shell, which would otherwise leave it running. The
        // check for a positive pid matters: kill with -1 would reach every process the user may
        // signal.
        if (s->program != s->pid && s->program > 0)
            kill(s->program, SIGKILL);
        kill(s->pid, SIGKILL);
        waitpid(s->pid, &s->wait_status, 0);
    }
    for (int fd : {s->master, s->slave, s->out_pipe, s->err_pipe})
        if (fd >= 0)
            close(fd);
    if (s->vt)
        vterm_free(s->vt);
    delete s;
}

namespace {

// One counter of /proc/<pid>/io ("rchar", "wchar"); -1 when unreadable.
long long io_counter(const e2e_session* s, const char* name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/io", static_cast<int>(s->program));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char key[32];
    long long value;
    long long found = -1;
    while (std::fscanf(f, "%31[^:]: %lld\n", key, &value) == 2)
        if (std::strcmp(key, name) == 0)
            found = value;
    std::fclose(f);
    return found;
}

// Raises input_needed before writing, so that blocked_reading does not take the program for idle
// while these bytes are unread.
void write_to_program(e2e_session* s, const char* bytes, size_t count)
{
    // Under a job-control shell, keys for whatever has the terminal but the program are not the program's to read.
    bool for_program = !s->job_control || tcgetpgrp(s->master) == s->program;
    long long read_so_far = s->ended || !for_program ? -1 : io_counter(s, "rchar");
    if (read_so_far >= 0) {
        // rchar counts all reads, files included, so the target starts from the current count.
        // With rchar at 5000, sending 3 bytes sets 5003; 2 more sent before any is read make it
        // 5005.
        if (s->input_needed <= read_so_far)
            s->input_needed = read_so_far;
        s->input_needed += static_cast<long long>(count);
    }
    while (count > 0) {
        ssize_t n = write(s->master, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        // The terminal's input queue is full: wait up to 10 ms for room, then try again with the
        // bytes still left.
        if (n < 0 && errno == EAGAIN) {
            pollfd p{s->master, POLLOUT, 0};
            poll(&p, 1, 10);
            continue;
        }
        if (n <= 0)
            return;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

// Sets ended at most once, since a second waitpid on a reaped child would fail.
void reap(e2e_session* s)
{
    if (!s->ended && waitpid(s->pid, &s->wait_status, WNOHANG) == s->pid)
        s->ended = true;
}

// What waits in one of the program's pipes, if it has that pipe.
void take_pipe(int fd, std::string& into)
{
    char buf[8192];
    while (fd >= 0) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        into.append(buf, static_cast<size_t>(n));
    }
}

// Reads what is there (waiting up to wait_ms for something); returns the bytes taken in.
size_t pump(e2e_session* s, int wait_ms)
{
    pollfd fds[2] = {{s->master, POLLIN, 0}, {s->out_pipe, POLLIN, 0}};
    poll(fds, s->out_pipe >= 0 ? 2 : 1, wait_ms);
    size_t total = 0;
    char buf[8192];
    for (;;) {
        ssize_t n = read(s->master, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        s->last_output_us = now_us();
        s->output.append(buf, static_cast<size_t>(n));
        vterm_input_write(s->vt, buf, static_cast<size_t>(n));
        total += static_cast<size_t>(n);
    }
    take_pipe(s->out_pipe, s->captured);
    take_pipe(s->err_pipe, s->captured_err);
    // Comes after the reads, so output written between the last read and the exit may still be
    // waiting when ended becomes true; e2e_wait_exit drains once more for that.
    reap(s);
    return total;
}

void drain(e2e_session* s)
{
    while (pump(s, 0) > 0) {
    }
}

} // namespace

// Draining first lets the emulator answer queries already received, so those answers go ahead of
// the new keys.
void e2e_send(e2e_session* s, const char* bytes, size_t count)
{
    drain(s);
    write_to_program(s, bytes, count);
}

void e2e_type(e2e_session* s, const char* text) { e2e_send(s, text, std::strlen(text)); }

// Sends the string chosen by load_keys, whatever cursor-key mode the program has set;
// e2e_terminal_key gives the emulator's own choice.
void e2e_press(e2e_session* s, e2e_key key)
{
    e2e_send(s, s->keys[key].data(), s->keys[key].size());
}

const char* e2e_key_bytes(e2e_session* s, e2e_key key) { return s->keys[key].c_str(); }

namespace {

// One byte per cell, as e2e_cell_at turns non-ASCII characters into '?', so column n is at offset
// n - 1.
std::string row_string(e2e_session* s, int row)
{
    std::string text;
    for (int col = 1; col <= s->cols; ++col)
        text += e2e_cell_at(s, row, col).ch;
    return text;
}

// Row 0 searches every row and column 0 accepts any position; otherwise both count from 1. Row 3,
// column 5 compares only at offset 4 of the third row. Text that wraps onto another row is not
// found.
bool text_stands(e2e_session* s, const char* text, int row, int col)
{
    for (int r = (row ? row : 1); r <= (row ? row : s->rows); ++r) {
        std::string line = row_string(s, r);
        size_t at = line.find(text);
        if (col == 0 ? at != std::string::npos
                     : line.compare(static_cast<size_t>(col - 1), std::strlen(text), text) == 0)
            return true;
    }
    return false;
}

} // namespace

bool e2e_wait_text(e2e_session* s, const char* text, int row, int col, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        drain(s);
        // Tested before ended and the deadline, so text already standing is found even with a
        // timeout of 0 or after the program has ended.
        if (text_stands(s, text, row, col))
            return true;
        if (s->ended || now_ms() >= deadline)
            return false;
        pump(s, 5);
    }
}

bool e2e_wait_gone(e2e_session* s, const char* text, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        drain(s);
        if (!text_stands(s, text, 0, 0))
            return true;
        if (s->ended || now_ms() >= deadline)
            return false;
        pump(s, 5);
    }
}

namespace {

// Blocked in read(0, ...), or in a poll without a timeout (the terminal and the
// program's own wake-up), with nothing left in its input queue and every sent byte read.
bool blocked_reading(e2e_session* s)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(s->program));
    if (FILE* stat = std::fopen(path, "r")) {
        char state = '?';
        int got = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
        std::fclose(stat);
        // A stopped process can still appear to be in its read call, so the state is checked
        // first.
        if (got == 1 && (state == 'T' || state == 't'))
            return 0; // stopped, whatever it was doing
    }
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(s->program));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    long nr = -1;
    unsigned long arg0 = 1, arg1 = 0, arg2 = 0;
    // The kernel writes "running" instead of a number for a process not blocked, so nothing is
    // parsed and the answer is false.
    int got = std::fscanf(f, "%ld %lx %lx %lx", &nr, &arg0, &arg1, &arg2);
    std::fclose(f);
    bool reading = got >= 2 && nr == SYS_read && arg0 == 0;
    // The third argument of poll is its timeout, shown as an unsigned hexadecimal number:
    // 0xffffffff becomes -1 as an int, a wait without limit. A poll with a timeout does not count
    // as idle.
    bool polling = got >= 4 && nr == SYS_poll && static_cast<int>(arg2) < 0;
    if (!reading && !polling)
        return false;
    int queued = 0;
    if (ioctl(s->slave, FIONREAD, &queued) != 0 || queued != 0)
        return false;
    // A read can have emptied the queue without having returned yet; rchar rises only when it
    // does. An unreadable counter gives -1, which is below input_needed and so counts as busy.
    return io_counter(s, "rchar") >= s->input_needed;
}

} // namespace

bool e2e_wait_idle(e2e_session* s, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        drain(s);
        if (s->ended)
            return false;
        if (blocked_reading(s)) {
            // Its output can still be on its way through the pty: take it in until
            // as much has arrived as it wrote, or (after writing files) the line is quiet.
            long long written = io_counter(s, "wchar");
            long long quiet_until = now_ms() + 20;
            // wchar also counts bytes written to files. If 1000 of 3000 bytes went to a file, the
            // total stops at 2000 and the loop ends after 20 ms without terminal output.
            while (static_cast<long long>(s->output.size() + s->captured.size() + s->captured_err.size()) < written &&
                   now_ms() < quiet_until) {
                if (pump(s, 1) > 0)
                    quiet_until = now_ms() + 20;
            }
            drain(s);
            // Unless it wrote more meanwhile: the first look may have caught it just as it woke.
            if (blocked_reading(s) && io_counter(s, "wchar") == written)
                return true;
        }
        if (now_ms() >= deadline)
            return false;
        pump(s, 1);
    }
}

void e2e_take_output_for(e2e_session* s, int milliseconds)
{
    long long deadline = now_ms() + milliseconds;
    for (long long left = milliseconds; left > 0 && !s->ended; left = deadline - now_ms())
        pump(s, static_cast<int>(left));
}

// On a timeout the result has ended false and the program keeps running. code is -1 when a signal
// ended it.
e2e_status e2e_wait_exit(e2e_session* s, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    while (!s->ended && now_ms() < deadline)
        pump(s, 5);
    drain(s);
    e2e_status st{};
    st.ended = s->ended;
    if (s->ended) {
        st.exited = WIFEXITED(s->wait_status) != 0;
        st.code = st.exited ? WEXITSTATUS(s->wait_status) : -1;
        st.signaled = WIFSIGNALED(s->wait_status) != 0;
        st.signal = st.signaled ? WTERMSIG(s->wait_status) : 0;
    }
    return st;
}

namespace {

// Terminal colour index as a PC colour number: blue and red, cyan and brown trade places.
int pc_color(int index)
{
    static const int pc_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (index < 0)
        return -1;
    if (index < 8)
        return pc_of[index];
    if (index < 16)
        return pc_of[index - 8] + 8;
    return -2;
}

} // namespace

// Reads the emulator as it stands, without draining, so callers drain first. Row and column count
// from 1; a cell outside the screen comes back blank with its colours at -1.
e2e_cell e2e_cell_at(e2e_session* s, int row, int col)
{
    e2e_cell out{' ', -1, -1, 0, -1, -1};
    if (row < 1 || col < 1 || row > s->rows || col > s->cols)
        return out;
    VTermScreenCell c;
    VTermPos pos{row - 1, col - 1};
    if (!vterm_screen_get_cell(s->vs, pos, &c))
        return out;
    if (c.chars[0] != 0) // an erased cell holds 0
        out.ch = c.chars[0] < 128 ? static_cast<char>(c.chars[0]) : '?';
    out.bold = c.attrs.bold != 0;
    // Default colours and direct RGB colours both leave -1.
    if (!VTERM_COLOR_IS_DEFAULT_FG(&c.fg) && VTERM_COLOR_IS_INDEXED(&c.fg))
        out.fg = c.fg.indexed.idx;
    if (!VTERM_COLOR_IS_DEFAULT_BG(&c.bg) && VTERM_COLOR_IS_INDEXED(&c.bg))
        out.bg = c.bg.indexed.idx;
    // Swapped before the PC colours are worked out, so bold brightens the colour the character is
    // shown in.
    if (c.attrs.reverse) {
        int t = out.fg;
        out.fg = out.bg;
        out.bg = t;
    }
    out.pc_fg = pc_color(out.fg);
    // Bold selects the bright half: index 3 maps to 6 and becomes 14. A colour already bright is
    // left alone.
    if (out.pc_fg >= 0 && out.pc_fg < 8 && out.bold)
        out.pc_fg += 8;
    out.pc_bg = pc_color(out.bg);
    return out;
}

// out needs count + 1 bytes; positions past the edge are filled with blanks.
void e2e_text_at(e2e_session* s, int row, int col, int count, char* out)
{
    drain(s);
    for (int i = 0; i < count; ++i)
        out[i] = e2e_cell_at(s, row, col + i).ch;
    out[count] = '\0';
}

// Writes exactly count entries with no terminator. Only the first code point of a cell is kept, so
// combining marks are dropped.
void e2e_code_points_at(e2e_session* s, int row, int col, int count, char32_t* out)
{
    drain(s);
    for (int i = 0; i < count; ++i) {
        out[i] = U' ';
        VTermScreenCell c;
        VTermPos pos{row - 1, col + i - 1};
        if (row >= 1 && col + i >= 1 && row <= s->rows && col + i <= s->cols &&
            vterm_screen_get_cell(s->vs, pos, &c) && c.chars[0] != 0)
            out[i] = static_cast<char32_t>(c.chars[0]);
    }
}

// Each row ends in a newline, so 25 rows of 80 columns need 2026 bytes with the terminator; a
// smaller buffer gets the text cut short.
void e2e_screen_text(e2e_session* s, char* out, size_t size)
{
    drain(s);
    std::string all;
    for (int r = 1; r <= s->rows; ++r)
        all += row_string(s, r) + "\n";
    std::snprintf(out, size, "%s", all.c_str());
}

void e2e_cursor(e2e_session* s, int* row, int* col)
{
    drain(s);
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(s->vt), &pos);
    *row = pos.row + 1;
    *col = pos.col + 1;
}

// The pointer leads into the session's buffer, so a later call that takes in more output can
// invalidate it.
const char* e2e_output(e2e_session* s, size_t* count)
{
    drain(s);
    *count = s->output.size();
    return s->output.data();
}

size_t e2e_output_bytes(e2e_session* s)
{
    drain(s);
    return s->output.size();
}

// Measured from just before the fork to when the harness read the bytes, not when they were
// written. It needs some output first, as last_output_us is 0 until then.
long long e2e_last_output_us(e2e_session* s) { return s->last_output_us - s->started_us; }

const char* e2e_captured_stdout(e2e_session* s, size_t* count)
{
    drain(s);
    *count = s->captured.size();
    return s->captured.data();
}

const char* e2e_captured_stderr(e2e_session* s, size_t* count)
{
    drain(s);
    *count = s->captured_err.size();
    return s->captured_err.data();
}

// Counts write calls to any descriptor, files included; -1 once the process is gone.
long long e2e_write_calls(e2e_session* s)
{
    drain(s);
    return io_counter(s, "syscw");
}

// Changes only the emulator, as if the bytes had been printed, and leaves output alone. Answers
// they cause still go to the program.
void e2e_feed_terminal(e2e_session* s, const char* bytes)
{
    drain(s);
    vterm_input_write(s->vt, bytes, std::strlen(bytes));
}

namespace {

void keep_terminal_key(const char* bytes, size_t len, void* user)
{
    static_cast<e2e_session*>(user)->terminal_key.append(bytes, len);
}

} // namespace

const char* e2e_terminal_key(e2e_session* s, e2e_key key)
{
    // In the order of e2e_key from E2E_UP to E2E_END, since key - E2E_UP is the index; the two
    // must change together.
    static const VTermKey keys[] = {VTERM_KEY_UP, VTERM_KEY_DOWN, VTERM_KEY_LEFT,
                                    VTERM_KEY_RIGHT, VTERM_KEY_HOME, VTERM_KEY_END};
    drain(s);
    s->terminal_key.clear();
    if (key >= E2E_UP && key <= E2E_END) {
        // The output callback is swapped for this one key, so its bytes are kept instead of sent.
        // They follow the cursor-key mode the program set: up is ESC O A in application mode, ESC
        // [ A otherwise.
        vterm_output_set_callback(s->vt, keep_terminal_key, s);
        vterm_keyboard_key(s->vt, keys[key - E2E_UP], VTERM_MOD_NONE);
        vterm_output_set_callback(s->vt, vterm_output, s);
    }
    return s->terminal_key.c_str();
}

bool e2e_cursor_visible(e2e_session* s)
{
    drain(s);
    return s->cursor_visible;
}

int e2e_bells(e2e_session* s)
{
    drain(s);
    return s->bell_count;
}

bool e2e_alternate_screen(e2e_session* s)
{
    drain(s);
    return s->alt_screen;
}

void e2e_modes(e2e_session* s, termios* modes) { tcgetattr(s->slave, modes); }

// Status flags belong to the open terminal that this descriptor shares with the program's standard
// input, so a program that sets O_NONBLOCK there shows it here.
int e2e_keyboard_flags(e2e_session* s) { return fcntl(s->slave, F_GETFL); }

void e2e_set_keyboard_flags(e2e_session* s, int flags) { fcntl(s->slave, F_SETFL, flags); }

// Compares the four flag words only; control characters and line speeds are not looked at.
bool e2e_modes_as_started(e2e_session* s)
{
    termios now;
    if (tcgetattr(s->slave, &now) != 0)
        return false;
    const termios& was = s->start_modes;
    return now.c_iflag == was.c_iflag && now.c_oflag == was.c_oflag &&
           now.c_lflag == was.c_lflag && now.c_cflag == was.c_cflag;
}

void e2e_resize(e2e_session* s, int rows, int cols)
{
    // Output already sent was laid out for the old size, so it has to reach the emulator before
    // the size changes.
    drain(s);
    s->rows = rows;
    s->cols = cols;
    vterm_set_size(s->vt, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // A changed size makes the kernel send SIGWINCH to the terminal's foreground process group.
    ioctl(s->master, TIOCSWINSZ, &ws);
}

void e2e_signal(e2e_session* s, int sig)
{
    if (!s->ended)
        kill(s->program, sig);
}

int e2e_pid(e2e_session* s) { return static_cast<int>(s->program); }

// 1 when every process of the process group sleeps in a system call that waits
// for input, or (a shell running a command) for a child of its own.
static int group_waiting(pid_t group)
{
    static const long waiting_calls[] = {SYS_read,       SYS_poll,        SYS_select, SYS_pselect6,
                                         SYS_ppoll,      SYS_epoll_wait,  SYS_epoll_pwait,
                                         SYS_wait4,      SYS_waitid};
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    int members = 0, waiting = 0;
    while (dirent* e = readdir(proc)) {
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
        FILE* f = e->d_name[0] >= '1' && e->d_name[0] <= '9' ? std::fopen(path, "r") : nullptr;
        if (!f)
            continue;
        char state = '?';
        int pgrp = -1;
        int got = std::fscanf(f, "%*d (%*[^)]) %c %*d %d", &state, &pgrp);
        std::fclose(f);
        if (got != 2 || pgrp != group)
            continue;
        ++members;
        std::snprintf(path, sizeof path, "/proc/%s/syscall", e->d_name);
        long nr = -1;
        if ((f = std::fopen(path, "r"))) {
            if (std::fscanf(f, "%ld", &nr) != 1)
                nr = -1;
            std::fclose(f);
        }
        // A process is in one system call at a time, so it adds at most 1 and waiting equals
        // members only if each member waits.
        for (long call : waiting_calls)
            waiting += state == 'S' && nr == call;
    }
    closedir(proc);
    // A group with no processes left does not count as waiting.
    return members > 0 && waiting == members;
}

int e2e_wait_foreground_waiting(e2e_session* s, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        drain(s);
        int queued = -1;
        // Asked anew each round, because the foreground can pass from the program to a command it
        // runs and back.
        pid_t group = tcgetpgrp(s->master);
        if (group > 0 && ioctl(s->slave, FIONREAD, &queued) == 0 && queued == 0 && group_waiting(group))
            return 1;
        if (s->ended || now_ms() >= deadline)
            return 0;
        pump(s, 1);
    }
}

int e2e_wait_stopped(e2e_session* s, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        drain(s);
        if (s->ended)
            return 0;
        termios now;
        // An earlier stop can leave its notice on the screen, so the text alone proves nothing:
        // the shell's group must also have the foreground and line mode must be back on.
        if (tcgetpgrp(s->master) == getpgid(s->pid) && tcgetattr(s->slave, &now) == 0 &&
            (now.c_lflag & ICANON) && text_stands(s, "[1]+  Stopped", 0, 0))
            return 1;
        if (now_ms() >= deadline)
            return 0;
        pump(s, 5);
    }
}

#include <term.h> // here at the end: its capability macros (bell, lines...) clash with names above

namespace {

// Key strings from the terminal's terminfo entry; the usual xterm ones where it has none.
void load_keys(e2e_session* s, const char* term)
{
    static const struct {
        e2e_key key;
        const char* cap;
        const char* fallback;
    } table[] = {
        {E2E_F1, "kf1", "\033OP"},      {E2E_F2, "kf2", "\033OQ"},      {E2E_F3, "kf3", "\033OR"},
        {E2E_F4, "kf4", "\033OS"},      {E2E_F5, "kf5", "\033[15~"},    {E2E_F6, "kf6", "\033[17~"},
        {E2E_F7, "kf7", "\033[18~"},    {E2E_F8, "kf8", "\033[19~"},    {E2E_F9, "kf9", "\033[20~"},
        {E2E_F10, "kf10", "\033[21~"},  {E2E_F11, "kf11", "\033[23~"},  {E2E_F12, "kf12", "\033[24~"},
        {E2E_UP, "kcuu1", "\033OA"},    {E2E_DOWN, "kcud1", "\033OB"},  {E2E_LEFT, "kcub1", "\033OD"},
        {E2E_RIGHT, "kcuf1", "\033OC"}, {E2E_HOME, "khome", "\033OH"},  {E2E_END, "kend", "\033OF"},
        {E2E_PGUP, "kpp", "\033[5~"},   {E2E_PGDN, "knp", "\033[6~"},   {E2E_INS, "kich1", "\033[2~"},
        {E2E_DEL, "kdch1", "\033[3~"},  {E2E_BACKSPACE, "kbs", "\177"},
    };
    int error = 0;
    // setupterm replaces curses' global current terminal, so the previous one is put back at the
    // end.
    TERMINAL* saved = cur_term;
    int loaded = setupterm(term, s->slave, &error) == 0;
    for (const auto& k : table) {
        const char* value = loaded ? tigetstr(k.cap) : nullptr;
        // tigetstr gives null for a missing capability and (char*)-1 for a name that is not a
        // string capability; both of these and an empty string lead to the fallback.
        bool usable = value && value != reinterpret_cast<char*>(-1) && value[0];
        s->keys[k.key] = usable ? value : k.fallback;
    }
    if (loaded) {
        // Values from tigetstr belong to this entry, so they have to be copied into keys before it
        // is freed.
        del_curterm(cur_term);
        set_curterm(saved);
    }
    s->keys[E2E_ESC] = "\033";
    s->keys[E2E_ENTER] = "\r";
    s->keys[E2E_KP_ENTER] = "\033OM";
    s->keys[E2E_CTRL_C] = "\003";
}

} // namespace
