/* Runs a program with the standard streams it was given and, once it has
 * ended, prints its peak resident set size in KiB on standard error. Being
 * small, it lends the program none of a large test's pages: the peak a
 * process inherits from the one that forked it counts towards its own. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return 126;
    fprintf(stderr, "peak_rss %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
