// Text fitting, paths, word look-up and the overwrite question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/memory_console.h"
#include "key_wait.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "test_support.h"
#include "core/files/atomic_file.h"
#include "core/files/paths.h"
#include "screens/overwrite_question.h"
#include "screens/color_file.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"
#include "toolkit/status_line.h"
#include "core/text/fixed_text.h"

namespace {

// Tests the small text and path helpers through tables of cases, then the question asked before a
// file is replaced. The helpers are called with buffers filled beforehand, so an unwritten result
// or a write too far shows up. The overwrite tests work on real files in a temporary folder: they
// push keys, run may_replace under run_until_key_wait, and look at the message line and at the
// file's contents. A replacement goes through atomic_file, which is opened only after may_replace
// has agreed and is then committed.
struct fit_case {
    const char* text;
    // Counts the terminator, so a width of 13 shows 12 characters.
    int width;
    char fill;
    const char* expected;
};

// GoogleTest calls this to describe a case in its output.
void PrintTo(const fit_case& c, std::ostream* os) { *os << '"' << c.text << "\" width " << c.width; }

class fit_left_cases : public ::testing::TestWithParam<fit_case> {};

TEST_P(fit_left_cases, right_aligned_in_width_minus_one)
{
    const fit_case c = GetParam();
    char out[40];
    // A known filler in every byte lets the loop below tell untouched bytes from written ones.
    std::memset(out, '#', sizeof out);
    fit_left(c.text, out, c.width, c.fill, text_encoding::bytes);
    EXPECT_STREQ(out, c.expected);
    // Nothing is written past the field.
    for (std::size_t i = static_cast<std::size_t>(c.width > 0 ? c.width : 1); i < sizeof out; ++i)
        EXPECT_EQ(out[i], '#') << i;
}

// Text that is too long keeps its end: "thirteen char" has 13 characters for 12 places, so it
// becomes '<' and the last 11. Empty text stays empty and is not padded. With width 2 the mark
// alone fits, and with width 1 only the terminator.
INSTANTIATE_TEST_SUITE_P(
    cases, fit_left_cases,
    ::testing::Values(fit_case{"hello", 13, ' ', "       hello"},
                      fit_case{"twelve chars", 13, ' ', "twelve chars"},
                      fit_case{"thirteen char", 13, ' ', "<irteen char"},
                      fit_case{"a much longer text", 13, '.', "<longer text"},
                      fit_case{"", 13, ' ', ""}, fit_case{"abc", 5, '*', "*abc"},
                      fit_case{"abcd", 5, '*', "abcd"}, fit_case{"abcde", 5, '*', "<cde"},
                      fit_case{"a", 2, ' ', "a"}, fit_case{"ab", 2, ' ', "<"},
                      fit_case{"abc", 1, ' ', ""},
                      fit_case{"/home/user/loans/house.prf", 20, ' ', "<er/loans/house.prf"}));

struct path_case {
    const char* path;
    const char* base;
    // Where the base name starts in path, which is also what path_basename returns. "/tmp/loans/"
    // has 11 characters, so "house.prf" starts at 11.
    int index;
    // Keeps its closing slash, so dir followed by base gives the path again.
    const char* dir;
};

void PrintTo(const path_case& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class path_split : public ::testing::TestWithParam<path_case> {};

TEST_P(path_split, base_name_and_directory)
{
    const path_case c = GetParam();
    // Both buffers start as "junk", so a function that writes nothing for an empty result fails
    // the case.
    char base[PATH_SIZE] = "junk";
    char dir[PATH_SIZE] = "junk";
    EXPECT_EQ(path_basename(c.path, base, sizeof base), c.index);
    path_dirname(c.path, dir, sizeof dir);
    EXPECT_STREQ(base, c.base);
    EXPECT_STREQ(dir, c.dir);
}

// Only '/' separates folders. A drive letter or a backslash is an ordinary part of the base name.
INSTANTIATE_TEST_SUITE_P(
    cases, path_split,
    ::testing::Values(path_case{"loan.prf", "loan.prf", 0, ""},
                      path_case{"", "", 0, ""},
                      path_case{"/tmp/loans/house.prf", "house.prf", 11, "/tmp/loans/"},
                      path_case{"loans/", "", 6, "loans/"},
                      path_case{"/", "", 1, "/"},
                      path_case{"a//b", "b", 3, "a//"},
                      path_case{"C:house.prf", "C:house.prf", 0, ""},
                      path_case{"dos\\style.prf", "dos\\style.prf", 0, ""}));

TEST(path_split, a_directory_that_does_not_fit_is_left_out_not_cut)
{
    char dir[8] = "junk";
    // The folder part needs 15 characters and a terminator, but dir has 8 bytes. A shortened
    // folder could name a different place, so the result is empty.
    path_dirname("/a/long/folder/x.prf", dir, sizeof dir);
    EXPECT_STREQ(dir, "");
    char base[4] = "";
    // A base name is cut, unlike a folder: 4 bytes hold "hou" and the terminator. The index still
    // refers to the full path.
    EXPECT_EQ(path_basename("/tmp/house.prf", base, sizeof base), 5);
    EXPECT_STREQ(base, "hou");
}

TEST(find_word, exact_case_sensitive_first_match)
{
    const char* const months[] = {"Jan", "Feb", "Mar", "Feb"};
    EXPECT_EQ(find_word("Jan", months, 4), 0);
    EXPECT_EQ(find_word("Feb", months, 4), 1);
    EXPECT_EQ(find_word("jan", months, 4), -1);
    EXPECT_EQ(find_word("Ja", months, 4), -1);
    EXPECT_EQ(find_word("Janu", months, 4), -1);
    // The count limits the search: "Mar" is at index 2, outside the first two words. A count of
    // zero or less finds nothing.
    EXPECT_EQ(find_word("Mar", months, 2), -1);
    EXPECT_EQ(find_word("Jan", months, 0), -1);
    EXPECT_EQ(find_word("Jan", months, -1), -1);
}

class overwrite_question : public ::testing::Test {
protected:
    void SetUp() override
    {
        enter_temp_folder();
        start_program_state();
        show_menu(menus.main_menu);
        // Left standing so a test can tell whether a question was put: it survives when the file
        // is new and is replaced when the file exists.
        show_message("earlier message");
    }
    void TearDown() override { leave_temp_folder(); }
};

TEST_F(overwrite_question, a_new_file_is_opened_without_a_question)
{
    // No key has been pushed, so may_replace has to agree without reading one.
    ASSERT_TRUE(may_replace("new.sch"));
    atomic_file out;
    ASSERT_TRUE(out.open("new.sch"));
    std::fputs("written", out.stream());
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(read_whole_file("new.sch"), "written");
    EXPECT_EQ(message_text(), "earlier message");
    EXPECT_EQ(memory_keys_left(), 0u);
}

TEST_F(overwrite_question, long_names_show_their_last_18_characters)
{
    struct name_case {
        std::string name;
        std::string shown;
    };
    for (const name_case& c :
         {name_case{"nineteen_chars.sch", "nineteen_chars.sch"},      // 18
          name_case{"nineteen_chars1.sch", "nineteen_chars1.sch"},    // 19
          name_case{"twenty_characters.sc", "<enty_characters.sc"},   // 20
          name_case{"a_much_longer_schedule_name.sch", "<_schedule_name.sch"}}) {
        write_whole_file(c.name, "old");
        // False means the call was still waiting for a key when the pushed keys ran out. Stopping
        // there keeps the question on the message line for the next check.
        EXPECT_FALSE(run_until_key_wait([&] { may_replace(c.name.c_str()); }));
        EXPECT_EQ(message_text(), c.shown + " already exists - overwrite [y/n]?") << c.name;
    }
}

struct answer_case {
    std::string keys;
    bool opened;
};

void PrintTo(const answer_case& c, std::ostream* os)
{
    // Prints codes instead of characters, since many of the keys are control bytes. The step
    // through unsigned char keeps a byte above 127 from printing as a negative number.
    for (char k : c.keys)
        *os << static_cast<int>(static_cast<unsigned char>(k)) << ' ';
}

class overwrite_answers : public overwrite_question,
                          public ::testing::WithParamInterface<answer_case> {};

TEST_P(overwrite_answers, only_y_replaces_the_file)
{
    const answer_case& c = GetParam();
    // The first name is shown whole (19 characters) and the second is cut (20), which proves that
    // the file is found by its full name and not by the shortened text in the question.
    for (std::string name : {"nineteen_chars1.sch", "twenty_characters.sc"}) {
        write_whole_file(name, "old");
        push_keys(c.keys);
        atomic_file out;
        bool opened = false;
        // The && keeps open from being called after a refusal, so the old file is not touched.
        // True means the answer was enough and no further key was awaited.
        EXPECT_TRUE(run_until_key_wait(
            [&] { opened = may_replace(name.c_str()) && out.open(name.c_str()); }));
        EXPECT_EQ(opened, c.opened) << name;
        EXPECT_EQ(memory_keys_left(), 0u) << "the answer is one whole key";
        EXPECT_EQ(message_text(), "") << "the question is cleared whatever the answer";
        if (opened) {
            std::fputs("new", out.stream());
            EXPECT_TRUE(out.commit());
        }
        EXPECT_EQ(read_whole_file(name), opened ? "new" : "old");
    }
}

// Ctrl-C is a plain answer here, not the program's end; a backquote repaints and
// the question still waits for its answer.
INSTANTIATE_TEST_SUITE_P(
    keys, overwrite_answers,
    ::testing::Values(answer_case{"y", true}, answer_case{"Y", true}, answer_case{"n", false},
                      answer_case{"N", false}, answer_case{"\r", false}, answer_case{"\x1b", false},
                      answer_case{"\x03", false}, answer_case{"`y", true}, answer_case{"``n", false},
                      answer_case{" ", false},
                      answer_case{std::string("\0;", 2), false},
                      answer_case{std::string("\0y", 2), false}));

} // namespace
