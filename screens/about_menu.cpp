// The about menu with its four information pages.
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/menus.h"
#include "screens/session.h"
#include "toolkit/keyboard.h"

namespace {

// The four handlers differ only in their page. Each reads the menu's id through s.id when its key
// is pressed, so build_menus must have stored the id by then.
void general(const menu_screen& s, const menu_command&) { show_page(about_general_page, *s.id); }
void legal(const menu_screen& s, const menu_command&) { show_page(about_legal_page, *s.id); }
void shareware(const menu_screen& s, const menu_command&) { show_page(about_shareware_page, *s.id); }
void contact(const menu_screen& s, const menu_command&) { show_page(about_contact_page, *s.id); }

// Keys are taken as they come: one passed with '~' is not upper-cased here.
constexpr menu_command commands[] = {
    command('G', "General Information", general),
    command('L', "Legal Disclaimer - PLEASE READ", legal),
    command('S', "Shareware Agreement - PLEASE READ", shareware),
    command('C', "Contacting The Author", contact),
    leave_command('Q', "Quit This Level"),
    leave_command(KEY_ESC_CODE, nullptr),
};

} // namespace

// The table has no 'H' command, so build_menus gives this menu no F1 key. Esc still works there as
// a second key for 'Q'.
const menu_screen about_screen = {
    "About Tallymar Menu", commands, &menus.about_menu, nullptr,
    {}, false, command_not_implemented, nullptr,
};

// Needs the menu to exist already, since nothing here creates it.
void run_about_menu() { run_menu(about_screen); }
