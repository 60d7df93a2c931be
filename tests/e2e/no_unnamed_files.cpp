// Runs the program under test as on a file system without unnamed files:
//   no_unnamed_files PROGRAM [ARG...]
// installs a seccomp filter under which open() and openat() with O_TMPFILE fail
// with EOPNOTSUPP, then executes PROGRAM, so that the named fallback runs. With
//   no_unnamed_files --links-by-name PROGRAM [ARG...]
// unnamed files are made, but linkat() of a descriptor itself (AT_EMPTY_PATH)
// fails with ENOENT, as on a kernel that lets only some users link a descriptor,
// so that the file is linked by its name under /proc. A filter rather than a
// preloaded open(): the programs are linked statically, and the filter holds for
// whatever PROGRAM executes in turn (setpriv, then tallymar).
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

sock_filter statement(unsigned short code, unsigned k) { return {code, 0, 0, k}; }
sock_filter jump(unsigned short code, unsigned k, unsigned char yes, unsigned char no)
{
    return {code, yes, no, k};
}

constexpr unsigned arg_low(int n)
{
    return static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * static_cast<unsigned>(n));
}

} // namespace

int main(int argc, char** argv)
{
    const bool links_by_name = argc > 1 && std::strcmp(argv[1], "--links-by-name") == 0;
    if (links_by_name) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--links-by-name] PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const unsigned tmpfile = static_cast<unsigned>(O_TMPFILE);
    const unsigned refuse = SECCOMP_RET_ERRNO | (static_cast<unsigned>(EOPNOTSUPP) & SECCOMP_RET_DATA);
    const unsigned by_descriptor = static_cast<unsigned>(AT_EMPTY_PATH);
    const unsigned not_found = SECCOMP_RET_ERRNO | (static_cast<unsigned>(ENOENT) & SECCOMP_RET_DATA);
    sock_filter descriptor_links[] = {
        /* 0 */ statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ jump(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        /* 2 */ statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 3 */ statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 4 */ jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 0, 4),
        /* 5 */ statement(BPF_LD | BPF_W | BPF_ABS, arg_low(4)),
        /* 6 */ statement(BPF_ALU | BPF_AND | BPF_K, by_descriptor),
        /* 7 */ jump(BPF_JMP | BPF_JEQ | BPF_K, by_descriptor, 0, 1),
        /* 8 */ statement(BPF_RET | BPF_K, not_found),
        /* 9 */ statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_filter unnamed_files[] = {
        /* 0 */ statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ jump(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        /* 2 */ statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 3 */ statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 4 */ jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 2),
        /* 5 */ statement(BPF_LD | BPF_W | BPF_ABS, arg_low(2)),
        /* 6 */ jump(BPF_JMP | BPF_JA, 2, 0, 0),
        /* 7 */ jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_open, 0, 4),
        /* 8 */ statement(BPF_LD | BPF_W | BPF_ABS, arg_low(1)),
        /* 9 */ statement(BPF_ALU | BPF_AND | BPF_K, tmpfile), // (from 6 too)
        /* 10 */ jump(BPF_JMP | BPF_JEQ | BPF_K, tmpfile, 0, 1),
        /* 11 */ statement(BPF_RET | BPF_K, refuse),
        /* 12 */ statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog fprog = links_by_name
                           ? sock_fprog{static_cast<unsigned short>(std::size(descriptor_links)),
                                        descriptor_links}
                           : sock_fprog{static_cast<unsigned short>(std::size(unnamed_files)),
                                        unnamed_files};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) != 0) {
        std::perror("no_unnamed_files: seccomp");
        return 126;
    }
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
