// PLACEHOLDER: replaced by the real implementation.
#include "files/outside_programs.h"
#include "toolkit/status_line.h"
void dos_shell(menu_id) { show_message("Cannot shell -- COMSPEC environment var not set"); }
void view_file(const char*, menu_id) {}
