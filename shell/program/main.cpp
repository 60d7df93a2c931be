// The program's entry point.
#include "shell/main_loop.h"

int main(int argc, char** argv) { return tallymar_main(argc, argv); }
