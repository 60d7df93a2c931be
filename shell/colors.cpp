// PLACEHOLDER: replaced by the real implementation.
#include "shell/colors.h"
color_settings colors;
const char config_file_name[] = "TALLYMAR.INI";
void default_colors() { colors = color_settings{0, 4, 0, 3, 15, 1, 0}; }
int16_t read_config(const char*, int16_t& config_error, char*) { config_error = 0; return 0; }
