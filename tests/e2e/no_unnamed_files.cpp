// Runs the program under test as on a file system without unnamed files:
//   no_unnamed_files PROGRAM [ARG...]
// installs a seccomp filter under which open() and openat() with O_TMPFILE fail
// with EOPNOTSUPP, then executes PROGRAM, so that the named fallback runs. A filter
// rather than a preloaded open(): the programs are linked statically, and the
// filter holds for whatever PROGRAM executes in turn (setpriv, then tallymar).
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const unsigned tmpfile = static_cast<unsigned>(O_TMPFILE);
    const unsigned refuse = SECCOMP_RET_ERRNO | (static_cast<unsigned>(EOPNOTSUPP) & SECCOMP_RET_DATA);
    sock_filter program[] = {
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
    sock_fprog fprog{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) != 0) {
        std::perror("no_unnamed_files: seccomp");
        return 126;
    }
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
