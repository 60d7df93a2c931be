/* The floor of a screen update: the bytes a program sent for it, in one write.
 *   replay_bytes FILE...
 * In a terminal (raw, no output processing): for each key read, the bytes of the
 * next FILE with one write; the key after the last FILE's answer ends it (status 0),
 * as does the end of its input. */
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    struct termios t;
    if (argc < 2 || tcgetattr(0, &t) != 0) {
        fprintf(stderr, "usage: %s FILE... (in a terminal)\n", argv[0]);
        return 2;
    }
    char *bytes[64];
    size_t sizes[64];
    int count = argc - 1 < 64 ? argc - 1 : 64;
    for (int i = 0; i < count; ++i) {
        FILE *f = fopen(argv[i + 1], "rb");
        bytes[i] = malloc(1 << 20);
        if (!f || !bytes[i])
            return 1;
        sizes[i] = fread(bytes[i], 1, 1 << 20, f);
        fclose(f);
    }
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
    char key;
    for (int i = 0; read(0, &key, 1) == 1 && i < count; ++i) {
        ssize_t n = write(1, bytes[i], sizes[i]);
        if (n < 0 || (size_t)n != sizes[i])
            return 1;
    }
    return 0;
}
