#include "test_support.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "console/console.h"
#include "console/memory_console.h"
#include "loan/loan_profile.h"
#include "shell/app_state.h"
#include "shell/colors.h"
#include "shell/menu_catalogue.h"
#include "toolkit/menu.h"

void start_program_state()
{
    memory_reset();
    debug_mode = 0;
    rude_help_mode = 0;
    help_handler = show_text_page;
    reset_loan_profile();
    default_colors();
    screen_width = 80;
    screen_height = 25;
    init_screen();
    build_menus();
}

std::string row_text(int row) { return cells_text(1, row, 80); }

std::string cells_text(int col, int row, int count)
{
    std::string s;
    for (int c = col; c < col + count && c <= 80; ++c)
        s += memory_char_at(c, row);
    return s;
}

std::string message_text()
{
    std::string s = cells_text(18, 25, 63);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string item_value_text(menu_id menu, key_code key)
{
    for (const menu_item& item : menu_store[menu].items)
        if (item.key == key) {
            std::string row = row_text(item.row);
            std::size_t label_end = 7 + std::strlen(item.label);
            std::size_t from = row.find_first_not_of(' ', label_end);
            std::size_t to = row.find_last_not_of(' ');
            return from == std::string::npos ? "" : row.substr(from, to - from + 1);
        }
    return "(no item)";
}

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

void push_keys(const std::string& text) { memory_push_keys(text.data(), text.size()); }

static std::string saved_dir;
static std::string temp_dir;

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
