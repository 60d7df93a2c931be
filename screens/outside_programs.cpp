// Leaving the menus for the user's viewer or command shell, and coming back to the same menu.
#include "screens/outside_programs.h"

#include <cerrno>
#include <poll.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "core/text/fixed_text.h"
#include "core/files/paths.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen_setup.h"
#include "toolkit/status_line.h"

namespace {

// Lists the file with less where it is installed, else with more.
const char listing_command[] =
    "if command -v less >/dev/null 2>&1; then exec less \"$1\"; else exec more \"$1\"; fi";

// An environment variable's text, or none when it is unset or empty.
const char* setting(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] != '\0' ? value : nullptr;
}

// The terminal's keyboard goes to the process group given, as a shell hands it
// to a job; false where the terminal is no controlling one.
bool give_terminal_to(pid_t group)
{
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &old);
    bool given = tcsetpgrp(STDIN_FILENO, group) == 0;
    sigaction(SIGTTOU, &old, nullptr);
    return given;
}

// The outside program stopped (its suspend key), as a shell's job stops: this
// program's job stops with it and the user's shell has the terminal; continued,
// this program continues the outside program, with the terminal's modes it had.
void stop_with(pid_t child, pid_t own_group, const termios* shell_modes)
{
    termios child_modes;
    bool saved = tcgetattr(STDIN_FILENO, &child_modes) == 0;
    give_terminal_to(own_group);
    if (shell_modes)
        tcsetattr(STDIN_FILENO, TCSADRAIN, shell_modes);
    con_suspend();
    if (saved)
        tcsetattr(STDIN_FILENO, TCSADRAIN, &child_modes);
    give_terminal_to(child);
    kill(-child, SIGCONT);
}

// The process groups of the outside program's job: its own, and the one with the
// terminal at the moment where that is another (a job its shell started).
struct job_groups {
    pid_t own = 0, foreground = 0;
};

// Whether any process of the groups is left; those of them that are this
// program's children (adopted once their parent ended) are reaped when they end.
bool groups_left(const job_groups& job)
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    bool left = false;
    for (pid_t group : {job.own, job.foreground})
        left = left || (group > 0 && (kill(-group, 0) == 0 || errno == EPERM));
    return left;
}

void signal_groups(const job_groups& job, int sig)
{
    for (pid_t group : {job.own, job.foreground})
        if (group > 0)
            kill(-group, sig);
}

// Waits up to milliseconds for every process of the job to end; true when they have.
bool ended_within(const job_groups& job, int milliseconds)
{
    for (int waited = 0; groups_left(job); waited += 10) {
        if (waited >= milliseconds)
            return false;
        poll(nullptr, 0, 10);
    }
    return true;
}

// A while to end by itself once asked (an editor saving its files), and after the KILL.
const int grace_ms = 3000;
const int killed_ms = 1000;

// A signal meant for this program ends the outside program's whole job first, as
// the signal would if it were the job's: the terminal is restored only once every
// process of it has ended, so nothing it writes comes after.
void end_job(pid_t child, pid_t own_group, int sig)
{
    job_groups job{child, tcgetpgrp(STDIN_FILENO)};
    if (job.foreground == own_group || job.foreground == child)
        job.foreground = 0;
    signal_groups(job, sig);
    signal_groups(job, SIGCONT);
    if (ended_within(job, grace_ms))
        return;
    signal_groups(job, SIGKILL);
    con_outside_killed();
    ended_within(job, killed_ms);
}

// The outside program's end: the status its shell ended with; -1 when it could
// not be waited for, or when a signal for this program ended it.
int wait_for(pid_t child, pid_t own_group, const termios* shell_modes)
{
    for (;;) {
        if (int sig = con_pending_signal()) {
            end_job(child, own_group, sig);
            return -1;
        }
        int status = 0;
        pid_t waited = waitpid(child, &status, WNOHANG | WUNTRACED);
        if (waited == child && WIFSTOPPED(status)) {
            stop_with(child, own_group, shell_modes);
            continue;
        }
        if (waited == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (waited < 0 && errno != EINTR)
            return -1;
        poll(nullptr, 0, 10);
    }
}

// While it lives, processes of the outside program's job whose parent ends are
// this program's children, so that their end can be waited for.
struct adopting_orphans {
    adopting_orphans()
    {
        prctl(PR_GET_CHILD_SUBREAPER, &was);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ~adopting_orphans()
    {
        prctl(PR_SET_CHILD_SUBREAPER, was);
        // Those that ended already; the rest are left to end in their own time.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
    adopting_orphans(const adopting_orphans&) = delete;
    adopting_orphans& operator=(const adopting_orphans&) = delete;

    int was = 0;
};

// Starts /bin/sh with arguments as a job of its own in the terminal's
// foreground, and waits for its end; -1 when it could not start.
int run_job(char* const arguments[], const struct sigaction& old_int, const struct sigaction& old_quit)
{
    termios shell_modes;
    bool have_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
    pid_t own_group = getpgrp();
    const adopting_orphans adopting;
    pid_t child = fork();
    if (child == 0) {
        // Its keys and signals are its own.
        setpgid(0, 0);
        give_terminal_to(getpid());
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL); // ignored only for this program's own file writes
        execv("/bin/sh", arguments);
        _exit(127);
    }
    if (child < 0)
        return -1;
    setpgid(child, child);
    give_terminal_to(child);
    int result = wait_for(child, own_group, have_modes ? &shell_modes : nullptr);
    give_terminal_to(own_group);
    return result;
}

// Runs command through /bin/sh with argument as "$1", never as part of the
// command text, on the terminal's own screen under what it shows; with prompt,
// that text and a key follow where the program left off. -1 when it could not
// start; the prompt's key comes back in key.
int run_through_shell(char* command, char* argument, const char* prompt, int& key)
{
    char shell_name[] = "sh";
    char command_flag[] = "-c";
    char* arguments[] = {shell_name, command_flag, command, shell_name, argument, nullptr};
    if (!argument)
        arguments[3] = nullptr;
    // As the standard command runner does: Ctrl-C and Ctrl-\ in the outside program do not end this one.
    struct sigaction ignore = {}, old_int = {}, old_quit = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    con_leave();
    int result = run_job(arguments, old_int, old_quit);
    if (prompt && !con_pending_signal())
        key = con_prompt_outside(prompt);
    con_return();
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    con_end_by_signal();
    return result;
}

} // namespace

void view_file(const char* name, menu_id menu)
{
    const char* editor = setting("EDITOR");
    const char* pager = setting("PAGER");
    char command[LONG_PATH_SIZE];
    char argument[LONG_PATH_SIZE];
    // A viewer text or file name too long for its buffer is never run cut short.
    bool fits = copy_text(command, editor ? editor : pager ? pager : listing_command) &&
                append_text(command, (editor || pager) ? " \"$1\"" : "") &&
                // A name that starts like an option or a viewer command is passed as a path.
                copy_text(argument, name[0] == '-' || name[0] == '+' ? "./" : "") &&
                append_text(argument, name);
    // A listing stays on the screen until a key; an editor is its own screen.
    const char* prompt = editor ? nullptr : "[Strike any key to continue]";
    int key = 0;
    int result = -1;
    if (fits)
        result = run_through_shell(command, argument, prompt, key);
    if (key == KEY_CTRL_C)
        restore_screen_and_exit();
    show_menu(menu);
    if (result != 0)
        show_message("DOS error while attempting to view file");
    else if (!editor)
        show_message("EDITOR environment var not set - used TYPE");
}

namespace {

// 0 when path names a program that can be run, else why not (an errno value).
int runnable(const char* path)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    return access(path, X_OK) == 0 ? 0 : errno;
}

// Why the program a command starts with cannot run, as "name: cause", looked for
// as the shell looks for it; false when it can run, or when the command's first
// word is more than a plain name (quotes, variables, assignments), which only the shell can tell.
bool cannot_start(const char* command, char* why, std::size_t size)
{
    char name[LONG_PATH_SIZE];
    std::size_t length = std::strcspn(command, " \t\n");
    if (length == 0 || length >= sizeof name)
        return false;
    std::memcpy(name, command, length);
    name[length] = '\0';
    if (std::strpbrk(name, "\"'\\$`=*?[~&|;<>(){}#") != nullptr)
        return false;
    int error = ENOENT;
    if (std::strchr(name, '/') != nullptr) {
        error = runnable(name);
    } else {
        const char* path = std::getenv("PATH");
        if (!path)
            path = "/usr/local/bin:/usr/bin:/bin";
        for (const char* at = path;;) {
            const char* end = std::strchr(at, ':');
            int n = static_cast<int>(end ? static_cast<std::size_t>(end - at) : std::strlen(at));
            char candidate[LONG_PATH_SIZE];
            int made = std::snprintf(candidate, sizeof candidate, "%.*s%s", n, at, n > 0 ? "/" : "");
            struct stat info;
            // A folder of PATH that cannot be searched holds nothing, as the shell sees it.
            bool there = made >= 0 && append_text(candidate, name) && stat(candidate, &info) == 0;
            int found = there ? runnable(candidate) : ENOENT;
            if (found == 0) {
                error = 0;
                break;
            }
            if (found != ENOENT)
                error = found; // there, but it cannot run: unless a later folder has one that can
            if (!end)
                break;
            at = end + 1;
        }
    }
    if (error == 0)
        return false;
    bool searched = std::strchr(name, '/') == nullptr;
    copy_text(why, size, name);
    append_text(why, size, ": ");
    append_text(why, size, searched && error == ENOENT ? "not found" : std::strerror(error));
    return true;
}

} // namespace

void dos_shell(menu_id menu)
{
    const char* interpreter = setting("COMSPEC");
    if (!interpreter)
        interpreter = setting("SHELL");
    if (!interpreter) {
        show_message("Cannot shell -- COMSPEC environment var not set");
        return;
    }
    char command[LONG_PATH_SIZE];
    bool fits = copy_text(command, interpreter);
    char why[LONG_PATH_SIZE];
    if (fits && cannot_start(command, why, sizeof why)) {
        show_file_message("Cannot shell --", why);
        return;
    }
    int no_key = 0;
    if (fits)
        run_through_shell(command, nullptr, nullptr, no_key);
    show_menu(menu);
}
