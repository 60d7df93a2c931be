// The program's entry point: the interactive program, or the command line's request.
#include "app/command_line.h"
#include "app/startup.h"

int main(int argc, char** argv)
{
    if (options_given(argc, argv))
        return command_line_main(argc, argv);
    return tallymar_main(argc, argv);
}
