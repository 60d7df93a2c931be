// Start-up in its fixed order, then the main menu until Quit.
#include "app/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "core/text/fixed_text.h"
#include "screens/catalogue.h"
#include "screens/color_file.h"
#include "screens/menus.h"
#include "screens/profile_file.h"
#include "screens/session.h"
#include "toolkit/screen_setup.h"
#include "toolkit/status_line.h"

namespace {

const char display_refused[] = "Tallymar requires 80 column color VGA to run...Sorry!";

} // namespace

// Does not return when the display is refused: the process exits with status 1. A bad keyword is
// only recorded in config_error and bad_word, for the caller to show once a menu is up.
void startup(const char* program_path, bool& config_error, char* bad_word)
{
    debug_mode = false;
    help_handler = show_text_page;
    rude_help_mode = false;
    // An ignored SIGINT is inherited across exec, so the default is set explicitly and Ctrl-C ends
    // the program.
    std::signal(SIGINT, SIG_DFL);
    // A write past the file-size limit then fails and is reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    reset_loan_profile(loan);
    default_colors();
    // A failed read or a bad keyword puts every colour back to its default, so settings from a
    // partly read file do not stay.
    if (!read_config(program_path, config_error, bad_word) || config_error)
        default_colors();
    if (!con_display_ok()) {
        std::printf("\n%s\n", display_refused);
        // Flushed so that this line comes out before the cause on unbuffered stderr.
        std::fflush(stdout);
        if (const char* cause = con_display_problem())
            std::fprintf(stderr, "tallymar: %s\n", cause);
        std::exit(1);
    }
    init_screen();
    build_menus();
}

int tallymar_main(int argc, char** argv)
{
    bool config_error = false;
    char bad_word[BAD_WORD_SIZE] = "";
    startup(argc > 0 ? argv[0] : "", config_error, bad_word);
    show_menu(menus.main_menu);
    if (config_error)
        show_file_message("TALLYMAR.INI error - Bad keyword:", bad_word);
    // The titles and the stored file name change only after a successful load.
    if (argc > 1 && load_profile_file(argv[1])) {
        retitle_menus(argv[1]);
        copy_text(loan.profile_file, argv[1]);
    }
    menu_loop(main_screen);
    restore_screen();
    return 0;
}
