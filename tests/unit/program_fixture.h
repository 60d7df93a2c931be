// A test that starts from the program's start-up state in a fresh temporary folder.
#ifndef TALLYMAR_TESTS_PROGRAM_FIXTURE_H
#define TALLYMAR_TESTS_PROGRAM_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

class program_in_temp_folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_program_state();
        folder = enter_temp_folder();
    }
    void TearDown() override { leave_temp_folder(); }
    std::string folder;
};

#endif
