// Taking the screen over at start and handing it back at the end.
#include <cstring>

#include "console/console.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"

// Takes over the display and later gives it back. init_screen records the border, mode and colours
// it finds, and restore_screen puts them back before stopping the console. The label lengths and
// message_width are also set there, so it must run before anything is placed on the status lines.
const char command_label[] = "Command        : ";
const char message_label[] = "Prompt/Response: ";
int command_label_length;
int message_label_length;
int message_width;

namespace {

int startup_mode;
unsigned char startup_colors;
int startup_border;

} // namespace

int init_screen()
{
    for (menu_def& m : menu_store)
        m = menu_def{};
    con_start();
    startup_border = con_border();
    startup_mode = con_text_mode();
    startup_colors = con_normal_attr();
    command_label_length = static_cast<int>(std::strlen(command_label));
    message_label_length = static_cast<int>(std::strlen(message_label));
    message_width = SCREEN_COLS - message_label_length;
    current_menu = NO_MENU;
    return startup_mode;
}

void restore_screen()
{
    con_set_text_mode(startup_mode);
    // Background in bits 4 to 6, foreground in the low four: 0x1F gives 1 and 15.
    con_set_bg(startup_colors >> 4 & 7);
    con_set_fg(startup_colors & 15);
    con_clear_window();
    con_set_border(startup_border);
    con_stop();
}

void restore_screen_and_exit()
{
    restore_screen();
    con_exit_failure();
}
