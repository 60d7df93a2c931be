// Leaving the menus for the user's viewer or command shell, and coming back to the same menu.
#include "screens/outside_programs.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "console/console.h"
#include "core/fixed_text.h"
#include "core/paths.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"

// Lists the file with less where it is installed, else with more.
static const char listing_command[] =
    "if command -v less >/dev/null 2>&1; then exec less \"$1\"; else exec more \"$1\"; fi";

// An environment variable's text, or none when it is unset or empty.
static const char* setting(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] != '\0' ? value : nullptr;
}

// White on blue over the whole screen, the way the outside program finds it.
static void clear_for_outside_program()
{
    con_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
    con_set_fg(15);
    con_set_bg(1);
    con_clear_window();
}

// Runs command through /bin/sh with argument as "$1", never as part of the command text; -1 when it could not start.
static int run_through_shell(char* command, char* argument)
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
    pid_t child = fork();
    if (child == 0) {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
        std::signal(SIGXFSZ, SIG_DFL); // ignored only for this program's own file writes
        execv("/bin/sh", arguments);
        _exit(127);
    }
    int status = 0;
    int result = -1;
    if (child > 0) {
        pid_t waited;
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        if (waited == child)
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    con_return();
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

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
    clear_for_outside_program();
    int result = fits ? run_through_shell(command, argument) : -1;
    if (!editor) {
        con_put_text("\r\n[Strike any key to continue]");
        read_key();
    }
    show_menu(menu);
    if (result != 0)
        show_message("DOS error while attempting to view file");
    else if (!editor)
        show_message("EDITOR environment var not set - used TYPE");
}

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
    clear_for_outside_program();
    if (fits)
        run_through_shell(command, nullptr);
    show_menu(menu);
}
