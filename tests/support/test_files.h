// Files and the environment for tests, with no part of the program in them.
#ifndef TALLYMAR_TESTS_TEST_FILES_H
#define TALLYMAR_TESTS_TEST_FILES_H

#include <string>

// A fresh empty folder for files a test writes, made the current directory
// until the test ends; returns its path.
std::string enter_temp_folder();
void leave_temp_folder();
std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& bytes);

// Keeps an environment variable as it was and puts it back when the holder goes.
struct saved_variable {
    explicit saved_variable(const char* variable);
    ~saved_variable();
    saved_variable(const saved_variable&) = delete;
    saved_variable& operator=(const saved_variable&) = delete;
    std::string name;
    std::string value;
    bool was_set;
};

#endif
