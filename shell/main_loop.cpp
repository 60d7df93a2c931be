// Start-up in its fixed order, and the main menu's command loop.
#include "shell/main_loop.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "files/outside_programs.h"
#include "files/profile_file.h"
#include "files/schedule_report.h"
#include "loan/loan_profile.h"
#include "loan/solve_menus.h"
#include "shell/about_menu.h"
#include "shell/app_state.h"
#include "shell/colors.h"
#include "shell/help_pages.h"
#include "shell/menu_catalogue.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"
#include "toolkit/text_helpers.h"

// Prepares the program and then runs the main menu until Q. tallymar_main calls startup first,
// because the menus must exist before one can be shown, then loads a profile named on the command
// line and enters the loop. Each key is looked up in main_commands, whose actions run whole
// submenus or flip the switches kept in app_state.
static const char display_refused[] = "Tallymar requires 80 column color VGA to run...Sorry!";

void startup(const char* program_path, int16_t& config_error, char* bad_word)
{
    debug_mode = 0;
    help_handler = show_text_page;
    rude_help_mode = 0;
    std::signal(SIGINT, SIG_DFL);
    // A write past the file-size limit then fails and is reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    reset_loan_profile();
    default_colors();
    // Defaults go in again when no file was found or a word was bad, so colours set before the bad
    // word do not remain.
    if (read_config(program_path, config_error, bad_word) == 0 || config_error)
        default_colors();
    // Checked before init_screen, so this exit has no screen to restore.
    if (!con_display_ok()) {
        std::printf("\n%s\n", display_refused);
        // Flushed so that the refusal comes out ahead of the cause on stderr.
        std::fflush(stdout);
        if (const char* cause = con_display_problem())
            std::fprintf(stderr, "tallymar: %s\n", cause);
        std::exit(1);
    }
    screen_width = static_cast<uint8_t>(con_width());
    screen_height = static_cast<uint8_t>(con_height());
    init_screen();
    // Comes after the colours are settled, since build_menus passes them to create_menu.
    build_menus();
}

static void toggle_debug_mode()
{
    debug_mode = !debug_mode;
    show_message(debug_mode ? "Mode is now Debug" : "Mode is now Normal");
}

// Swaps the routine behind show_help, so main_help changes with it; show_page does not go through
// help_handler and keeps showing its page.
static void toggle_rude_help()
{
    rude_help_mode = !rude_help_mode;
    if (rude_help_mode) {
        help_handler = rude_help;
        show_message("Help = Rude: Don't blame me, you asked for it!");
    } else {
        help_handler = show_text_page;
        show_message("Help = Normal");
    }
}

static void main_help() { show_help(main_help_page, menus.main_menu); }

static void main_shell() { dos_shell(menus.main_menu); }

struct main_command {
    key_code key;
    void (*action)();
    bool redraw; // the main menu is drawn again afterwards
};

// M and R work here but have no row in the main menu's item table, which keeps them hidden. Q is
// absent because the loop handles it itself.
static const main_command main_commands[] = {
    {'A', run_about_menu, true},         {'D', main_shell, false},
    {'F', run_profile_menu, true},       {'H', main_help, false},
    {'I', run_interest_rate_menu, true}, {'L', run_loan_size_menu, true},
    {'M', toggle_debug_mode, false},     {'N', run_num_payments_menu, true},
    {'P', run_payment_size_menu, true},  {'R', toggle_rude_help, false},
    {'S', run_schedule_menu, true},
};

int tallymar_main(int argc, char** argv)
{
    int16_t config_error = 0;
    char bad_word[BAD_WORD_SIZE] = "";
    startup(argc > 0 ? argv[0] : "", config_error, bad_word);
    show_menu(menus.main_menu);
    // Reported only now, with the main menu already drawn; startup merely hands back the flag and
    // the word.
    if (config_error)
        show_file_message("TALLYMAR.INI error - Bad keyword:", bad_word);
    // Titles and the stored file name change only if the load succeeds.
    if (argc > 1 && load_profile_file(argv[1])) {
        retitle_menus(argv[1]);
        copy_text(loan.profile_file, argv[1]);
    }
    bool quit = false;
    while (!quit) {
        key_code key = upper_key(get_menu_selection(menus.main_menu));
        if (key == 'Q') {
            quit = true;
            continue;
        }
        const main_command* command = nullptr;
        for (const main_command& c : main_commands)
            if (c.key == key)
                command = &c;
        if (!command) {
            show_message("Say what, Dudes?");
            continue;
        }
        command->action();
        if (command->redraw)
            show_menu(menus.main_menu);
    }
    restore_screen();
    return 0;
}
