// The terminal's size, the signals the program takes, and job control: the
// handler only notes a signal, and the key wait acts on it.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <curses.h>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/console.h"
#include "console/terminal_state.h"

namespace tty {

size_state size;
signal_state signals;

namespace {

void note_signal(int sig)
{
    int saved = errno;
    if (sig == SIGWINCH)
        signals.resize = 1;
    else if (sig == SIGTSTP)
        signals.suspend = 1;
    else if (sig == SIGCONT)
        signals.resumed = 1;
    else
        signals.ending = sig;
    if (signals.pipe[1] >= 0) {
        char byte = 0;
        ssize_t ignored = write(signals.pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

void drain_signal_pipe()
{
    char bytes[64];
    while (signals.pipe[0] >= 0 && read(signals.pipe[0], bytes, sizeof bytes) > 0) {
    }
}

void read_size()
{
    struct winsize window;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
        size.width = window.ws_col;
        size.height = window.ws_row;
    }
}

} // namespace

void install_handlers()
{
    if (signals.pipe[0] < 0 && pipe2(signals.pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        signals.pipe[0] = signals.pipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the key wait's poll is woken through the pipe
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGCONT})
        sigaction(sig, &action, nullptr);
    // A shell without job control starts its commands with SIGTSTP ignored; they are not to stop.
    struct sigaction old = {};
    sigaction(SIGTSTP, &action, &old);
    signals.job_control = old.sa_handler != SIG_IGN;
    if (!signals.job_control)
        sigaction(SIGTSTP, &old, nullptr);
}

// One wait for the keyboard (when asked) or the signal pipe, of at most
// timeout_ms (-1: no limit): true when the keyboard has a byte for us, or is
// gone; false when a signal woke the wait or the time ran out.
[[gnu::hot]] bool keyboard_ready(int timeout_ms, bool keyboard)
{
    pollfd fds[2] = {{keyboard ? STDIN_FILENO : -1, POLLIN, 0}, {signals.pipe[0], POLLIN, 0}};
    int n = poll(fds, 2, timeout_ms);
    if (n < 0 && errno == EINTR)
        return false;
    if (fds[1].revents & POLLIN)
        drain_signal_pipe();
    return keyboard && (n < 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)));
}

// Smaller than 80x24: too small for the screen, even with a row left out.
bool smaller_than_usable(int across, int down)
{
    return across < SCREEN_COLS || down < SCREEN_ROWS - 1;
}

// The terminal's size as it is now; the next show sends every cell again.
void take_size()
{
    read_size();
    resize_term(size.height, size.width); // curses' own idea of the size, for its moves at the end
    size.too_small = smaller_than_usable(size.width, size.height);
    output.shown_valid = false;
    size.notice_shown = false;
}

// The screen at the terminal's size as it is now, every cell sent again.
void show_size()
{
    take_size();
    flush();
}

// A resize noted by the handler: the notice, or the whole screen at the new size.
[[gnu::hot]] bool take_resize()
{
    if (!signals.resize)
        return false;
    signals.resize = 0;
    drain_signal_pipe();
    show_size();
    return true;
}

// Stops this program's job as the suspend key stops a job; returns once it is
// continued. Nothing stops where no shell could continue it (an orphaned job).
void stop_job()
{
    struct sigaction stop = {}, ours = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    signals.suspend = 0;
    signals.resumed = 0;
}

// Stopped and continued by someone else: the modes and the whole screen again.
void take_continue()
{
    signals.resumed = 0;
    if (display.left)
        return;
    reset_prog_mode();
    output.modes_unknown = true;
    show_size();
}

} // namespace tty

using namespace tty;

void con_suspend()
{
    signals.suspend = 0;
    if (!signals.job_control)
        return;
    if (display.left) {
        stop_job();
        return;
    }
    con_leave();
    stop_job();
    take_back();
    flush(); // the screen as it was, at once, not at the next key
}

int con_pending_signal() { return signals.ending; }

void con_end_by_signal()
{
    int sig = signals.ending;
    if (sig == 0)
        return;
    con_stop();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}
