// A TERM that comes while a written file is put in place: the process ends by
// it only once the file stands whole under its name, with no temporary name
// left beside it, on a file system with unnamed files and on one without; and
// a folder on the way swapped for another before the rename, which neither
// gets the rename nor keeps a temporary name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/files/atomic_file.h"
#include "test_files.h"

namespace {

// What the program's rename meets first; a test sets it only where it asks for it.
enum class before_rename : unsigned char {
    nothing,
    term,             // a TERM, in a child process that a test stops
    swap,             // "via" turned from folder "a" to folder "b"
    swap_and_refuse,  // that, and the rename then refused with EIO
};
before_rename meets = before_rename::nothing;
bool unnamed_files_refused = false;

template <class Function> Function next_definition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The program's rename and open come here first, this program defining them.
extern "C" int renameat(int from_folder, const char* from, int to_folder, const char* to) noexcept
{
    static const auto next =
        next_definition<int (*)(int, const char*, int, const char*)>("renameat");
    if (meets == before_rename::term)
        std::raise(SIGTERM);
    if (meets == before_rename::swap || meets == before_rename::swap_and_refuse) {
        // As `mv -T` flips a link: a new one renamed over the old.
        if (symlink("b", "via.new") != 0 || next(AT_FDCWD, "via.new", AT_FDCWD, "via") != 0)
            std::abort();
        if (meets == before_rename::swap_and_refuse) {
            errno = EIO;
            return -1;
        }
    }
    return next(from_folder, from, to_folder, to);
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    static const auto next = next_definition<int (*)(int, const char*, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    mode_t mode = has_mode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
    va_end(arguments);
    if (unnamed_files_refused && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return next(folder, path, flags, mode);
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

std::vector<std::string> folder_entries(const char* folder = ".")
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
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
            meets = before_rename::term;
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

TEST(atomic_file, a_folder_swapped_before_the_rename_gets_neither_the_rename_nor_a_stray_name)
{
    struct swap_case {
        const char* what;
        bool unnamed_refused;
        before_rename meets;
    };
    const swap_case cases[] = {
        {"an unnamed file, the rename through", false, before_rename::swap},
        {"an unnamed file, the rename refused", false, before_rename::swap_and_refuse},
        {"a named copy, the rename through", true, before_rename::swap},
        {"a named copy, the rename refused", true, before_rename::swap_and_refuse},
    };
    for (const swap_case& c : cases) {
        SCOPED_TRACE(c.what);
        enter_temp_folder();
        ASSERT_EQ(mkdir("a", 0700), 0);
        ASSERT_EQ(mkdir("b", 0700), 0);
        ASSERT_EQ(symlink("a", "via"), 0);
        write_whole_file("a/loan.sch", "earlier schedule\r\n");
        unnamed_files_refused = c.unnamed_refused;
        atomic_file out;
        ASSERT_TRUE(out.open("via/loan.sch"));
        std::fputs("new schedule\r\n", out.stream());
        meets = c.meets;
        bool committed = out.commit();
        meets = before_rename::nothing;
        unnamed_files_refused = false;
        bool refused = c.meets == before_rename::swap_and_refuse;
        EXPECT_EQ(committed, !refused);
        EXPECT_EQ(out.error(), refused ? EIO : 0);
        EXPECT_EQ(folder_entries("a"), std::vector<std::string>{"loan.sch"});
        EXPECT_EQ(read_whole_file("a/loan.sch"), refused ? "earlier schedule\r\n" : "new schedule\r\n");
        EXPECT_EQ(folder_entries("b"), std::vector<std::string>{});
        leave_temp_folder();
    }
}
