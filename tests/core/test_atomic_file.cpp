// A TERM that comes while a written file is put in place: the process ends by
// it only once the file stands whole under its name, with no temporary name
// left beside it, on a file system with unnamed files and on one without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/files/atomic_file.h"
#include "test_files.h"

namespace {

// Set only in a child process that a test stops.
bool term_before_rename = false;
bool unnamed_files_refused = false;

template <class Function> Function next_definition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The program's rename and open come here first, this program defining them.
extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto next = next_definition<int (*)(const char*, const char*)>("rename");
    if (term_before_rename)
        std::raise(SIGTERM);
    return next(from, to);
}

extern "C" int open(const char* path, int flags, ...)
{
    static const auto next = next_definition<int (*)(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    mode_t mode = has_mode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
    va_end(arguments);
    if (unnamed_files_refused && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return next(path, flags, mode);
}

namespace {

struct commit_case {
    const char* what;
    bool unnamed_refused;
    const char* earlier; // the file's bytes before, or nullptr when there is none
};

const commit_case commit_cases[] = {
    {"an unnamed file over an earlier one", false, "earlier schedule\r\n"},
    {"an unnamed file as a new one", false, nullptr},
    {"a named copy over an earlier one", true, "earlier schedule\r\n"},
    {"a named copy as a new one", true, nullptr},
};

std::vector<std::string> folder_entries()
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(atomic_file, term_during_the_commit_is_taken_only_once_the_file_stands_whole)
{
    const std::string bytes(100000, 'x');
    for (const commit_case& c : commit_cases) {
        SCOPED_TRACE(c.what);
        enter_temp_folder();
        if (c.earlier)
            write_whole_file("loan.sch", c.earlier);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            unnamed_files_refused = c.unnamed_refused;
            atomic_file out;
            if (!out.open("loan.sch") ||
                std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size())
                _exit(2);
            term_before_rename = true;
            _exit(out.commit() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
        EXPECT_EQ(folder_entries(), std::vector<std::string>{"loan.sch"});
        EXPECT_TRUE(read_whole_file("loan.sch") == bytes);
        leave_temp_folder();
    }
}
