/* Runs a program with the standard streams it was given and, once it has
 * ended, prints on standard error its peak resident set size and, as its
 * last line, the anonymous memory it held as it ended, both in KiB:
 *   peak_rss N
 *   anon_rss N
 * The peak counts the program's own code and constant data as the kernel
 * happens to map them, in blocks that move with the address layout from run
 * to run; the anonymous memory is the stack, heap and written data alone, which
 * in a program that frees nothing is also its peak. Being small, the launcher
 * lends the program none of a large test's pages: the peak a process inherits
 * from the one that forked it counts towards its own. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

/* The "RssAnon:" line of the stopped process's status, in KiB; -1 when unread. */
static long anonymous_kib(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* status = fopen(path, "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "RssAnon:", 8) == 0)
            kib = atol(line + 8);
    fclose(status);
    return kib;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fputs("usage: peak_rss PROGRAM [ARGUMENT...]\n", stderr);
        return 125;
    }
    pid_t pid = fork();
    if (pid < 0)
        return 126;
    if (pid == 0) {
        /* Stopped at the exec, so that the launcher can ask to see the end. */
        if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0)
            _exit(126);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        return 126;
    if (ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)PTRACE_O_TRACEEXIT) != 0)
        return 126;
    long anon = -1;
    int signal_to_pass = 0;
    struct rusage usage;
    for (;;) {
        if (ptrace(PTRACE_CONT, pid, NULL, (void*)(long)signal_to_pass) != 0)
            return 126;
        signal_to_pass = 0;
        if (wait4(pid, &status, 0, &usage) != pid)
            return 126;
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            anon = anonymous_kib(pid); /* its memory is still all there */
        else if (WIFSTOPPED(status))
            signal_to_pass = WSTOPSIG(status);
    }
    fprintf(stderr, "peak_rss %ld\nanon_rss %ld\n", usage.ru_maxrss, anon);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
