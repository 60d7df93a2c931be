// What a child process writes to the two pipes of its standard output and
// error, read side by side until both close, so neither can fill and stall it.
#ifndef TALLYMAR_TESTS_E2E_CHILD_OUTPUT_H
#define TALLYMAR_TESTS_E2E_CHILD_OUTPUT_H

#include <poll.h>
#include <string>
#include <unistd.h>

// Standard output's bytes (none when out_fd is -1); standard error's go to err.
inline std::string read_pipes(int out_fd, int err_fd, std::string& err)
{
    std::string out;
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_count = (out_fd >= 0) + 1;
    if (out_fd < 0)
        fds[0].fd = -1;
    char buffer[65536];
    while (open_count > 0) {
        if (poll(fds, 2, 20000) <= 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
                continue;
            }
            (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
        }
    }
    return out;
}

#endif
