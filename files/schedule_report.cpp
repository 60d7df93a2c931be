// PLACEHOLDER: replaced by the real implementation.
#include "files/schedule_report.h"
void run_schedule_menu() {}
