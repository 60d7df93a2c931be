// Any key stream as a whole session, from the main menu through every menu,
// in a scratch folder, with stand-ins for the outside programs.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "console/console.h"
#include "console/memory_console.h"
#include "scratch_folder.h"
#include "app/startup.h"
#include "key_wait.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The outside programs are stand-ins that do nothing.
    if (enter_scratch_folder()) {
        setenv("EDITOR", "true", 1);
        setenv("PAGER", "true", 1);
        setenv("COMSPEC", "true", 1);
        unsetenv("SHELL");
    }
    // The same keys on a screen of bytes and on a UTF-8 one.
    for (bool utf8 : {false, true}) {
        memory_reset();
        con_set_utf8(utf8);
        for (size_t i = 0; i < size; ++i)
            if (data[i] != 3) // Ctrl-C ends the process by design
                memory_push_key(data[i]);
        char name[] = "tallymar";
        char* argv[] = {name, nullptr};
        run_until_key_wait([&] { tallymar_main(1, argv); });
    }
    return 0;
}
