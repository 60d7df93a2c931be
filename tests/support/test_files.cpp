// Files for tests: whole-file reading and writing, a temporary folder, a kept variable.
#include "test_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Lets tests change the process's surroundings and put them back: an environment variable over the
// lifetime of an object, the current directory through a pair of calls that share two file-level
// strings. Entering must come before leaving, because leaving reads the folder names that entering
// stored.
saved_variable::saved_variable(const char* variable) : name(variable), was_set(false)
{
    if (const char* v = std::getenv(variable)) {
        value = v;
        was_set = true;
    }
}

saved_variable::~saved_variable()
{
    if (was_set)
        setenv(name.c_str(), value.c_str(), 1);
    else
        unsetenv(name.c_str());
}

namespace {

std::string saved_dir;
std::string temp_dir;

} // namespace

std::string enter_temp_folder()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        saved_dir = cwd;
    char pattern[] = "/tmp/tallymar-test-XXXXXX";
    char* made = mkdtemp(pattern);
    temp_dir = made ? made : "/tmp";
    if (chdir(temp_dir.c_str()) != 0)
        std::abort();
    return temp_dir;
}

void leave_temp_folder()
{
    if (!saved_dir.empty() && chdir(saved_dir.c_str()) != 0)
        std::abort();
    // When mkdtemp fails the tests run in the shared /tmp, which must not be deleted, so only a
    // folder made for the test is removed.
    if (!temp_dir.empty() && temp_dir != "/tmp") {
        std::string command = "rm -rf '" + temp_dir + "'";
        if (std::system(command.c_str()) != 0)
            std::fputs("could not remove the test folder\n", stderr);
    }
    temp_dir.clear();
}

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_whole_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
