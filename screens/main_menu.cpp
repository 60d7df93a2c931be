// The main menu: the five calculations, the profile, the about pages, the
// shell and help, and the two hidden switches (~M debug mode, ~R rude help).
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"
#include "screens/session.h"
#include "toolkit/status_line.h"

namespace {

// The message is chosen after the flip, so it names the new state: from false, debug_mode becomes
// true and "Mode is now Debug" appears.
void toggle_debug_mode(const menu_screen&, const menu_command&)
{
    debug_mode = !debug_mode;
    show_message(debug_mode ? "Mode is now Debug" : "Mode is now Normal");
}

// Two pieces of session state move together here: rude_help_mode remembers the choice, while
// help_handler is the routine that show_menu_help goes through. Flipping the flag alone would
// leave the Help command as it was.
void toggle_rude_help(const menu_screen&, const menu_command&)
{
    rude_help_mode = !rude_help_mode;
    if (rude_help_mode) {
        help_handler = rude_help;
        show_message("Help = Rude: Don't blame me, you asked for it!");
    } else {
        // Assigned outright rather than restored from a saved value, so any other handler set
        // before the switch is not brought back.
        help_handler = show_text_page;
        show_message("Help = Normal");
    }
}

// These seven wrappers give the argument-free menu loops the signature a command table needs. Each
// returns only when its submenu is left. The hot attribute affects optimisation and code
// placement, not behaviour.
[[gnu::hot]] void loan_size(const menu_screen&, const menu_command&) { run_loan_size_menu(); }
[[gnu::hot]] void payment_size(const menu_screen&, const menu_command&) { run_payment_size_menu(); }
[[gnu::hot]] void interest_rate(const menu_screen&, const menu_command&) { run_interest_rate_menu(); }
[[gnu::hot]] void num_payments(const menu_screen&, const menu_command&) { run_num_payments_menu(); }
[[gnu::hot]] void schedule(const menu_screen&, const menu_command&) { run_schedule_menu(); }
[[gnu::hot]] void profile(const menu_screen&, const menu_command&) { run_profile_menu(); }
[[gnu::hot]] void about(const menu_screen&, const menu_command&) { run_about_menu(); }

// A submenu leaves the main menu to be drawn again when it returns.
constexpr menu_command commands[] = {
    command('L', "Compute Loan Size", loan_size, true),
    command('P', "Compute Payment Size", payment_size, true),
    command('I', "Compute Interest Rate", interest_rate, true),
    command('N', "Compute Number of Payments", num_payments, true),
    command('S', "Compute Amortization Schedule", schedule, true),
    spacer(),
    command('F', "Read/Write Loan Profile File", profile, true),
    spacer(),
    command('A', "About Tallymar", about, true),
    spacer(),
    command('D', "DOS Shell", run_shell),
    command('H', "Help", show_menu_help),
    leave_command('Q', "Quit Tallymar"),
    hidden_command('M', toggle_debug_mode),
    hidden_command('R', toggle_rude_help),
};

} // namespace

const menu_screen main_screen = {
    "Main Menu", commands, &menus.main_menu, main_help_page,
    {}, true, "Say what, Dudes?", nullptr,
};
