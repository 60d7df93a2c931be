// PLACEHOLDER: replaced by the real implementation.
#include "files/profile_file.h"
bool load_profile_file(const char*) { return false; }
void run_profile_menu() {}
