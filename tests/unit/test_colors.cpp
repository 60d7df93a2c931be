// The colour file: what each small file does to the seven colours, where it is
// looked for, and how the colours then show on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "console/memory_console.h"
#include "key_wait.h"
#include "screens/color_file.h"
#include "screens/session.h"
#include "screens/help_pages.h"
#include "app/startup.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "test_support.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"
#include "toolkit/popup.h"
#include "toolkit/text_page.h"

namespace {

// Each test puts colour files into a temporary folder, has them read, and compares the seven
// colours with the expected ones as a single value. The table cases share one path: write the
// text, restore the default colours, read, then check the result, the error flag and the reported
// word. Later tests cover the order of the three search folders, the colours as drawn on the
// in-memory screen, and the start of the whole program. The global colours, HOME and the current
// directory are shared state, so the fixture sets them again before each test.
struct seven_colors {
    int outline_fg, outline_bg, item_fg, item_bg, popup_fg, popup_bg, border;
    bool operator==(const seven_colors&) const = default;
};

// Lets a failed comparison print the seven numbers in field order. It has to stand in the same
// namespace as the struct for the test library to find it.
std::ostream& operator<<(std::ostream& os, const seven_colors& c)
{
    return os << "{" << c.outline_fg << "," << c.outline_bg << "," << c.item_fg << ","
              << c.item_bg << "," << c.popup_fg << "," << c.popup_bg << "," << c.border << "}";
}

// The sixth number is popup_bg, so a case that expects {0, 4, 0, 3, 15, 4, 0} has changed the
// pop-up background from 1 to 4 and nothing else.
const seven_colors defaults{0, 4, 0, 3, 15, 1, 0};

seven_colors current_colors()
{
    // The values are matched to the fields by position, so this order must follow the struct; two
    // swapped entries would still compile.
    return {colors.menu_outline_fg, colors.menu_outline_bg, colors.menu_item_fg,
            colors.menu_item_bg,    colors.popup_fg,        colors.popup_bg,
            colors.border_color};
}

// A temporary current directory with a program folder and a home folder beside it;
// HOME points at the home folder while a test runs.
class color_file : public ::testing::Test {
protected:
    // program is the path handed over as the program's own name. No such file is made, since just
    // its folder matters to the search.
    std::string folder, program, home;
    // A member is built before SetUp runs and destroyed after TearDown, so this object exists
    // before the fixture changes HOME.
    saved_variable saved_home{"HOME"};

    void SetUp() override
    {
        folder = enter_temp_folder();
        mkdir((folder + "/prog").c_str(), 0755);
        mkdir((folder + "/home").c_str(), 0755);
        program = folder + "/prog/tallymar";
        home = folder + "/home";
        setenv("HOME", home.c_str(), 1);
        default_colors();
    }
    void TearDown() override
    {
        leave_temp_folder();
    }

    struct outcome {
        bool result;
        bool config_error;
        std::string bad_word;
        seven_colors found;
    };

    // Starts from the default colours, so found shows what this one read changed and nothing from
    // an earlier one. The flag starts as true and the word as "untouched", which makes it visible
    // whether the read wrote to them.
    outcome read_now()
    {
        bool config_error = true; // set afresh by every read
        char bad_word[BAD_WORD_SIZE] = "untouched";
        default_colors();
        bool result = read_config(program.c_str(), config_error, bad_word);
        return {result, config_error, bad_word, current_colors()};
    }
};

TEST_F(color_file, defaults_when_there_is_no_file)
{
    outcome o = read_now();
    // Having no file is a normal start, not an error: the result is false, the flag is cleared and
    // the word buffer is left alone.
    EXPECT_FALSE(o.result);
    EXPECT_FALSE(o.config_error);
    EXPECT_EQ(o.bad_word, "untouched");
    EXPECT_EQ(o.found, defaults);
}

// The read result has no field here, because a file exists in each case and the result is then
// true even when its text is bad.
struct file_case {
    const char* what;
    std::string text;
    bool config_error;
    std::string bad_word; // "untouched" when no word is reported
    seven_colors found;
};

void PrintTo(const file_case& c, std::ostream* os) { *os << c.what; }

// Joining the fixture with the parameter gives each case a temporary folder and default colours of
// its own.
class color_file_cases : public color_file, public ::testing::WithParamInterface<file_case> {};

TEST_P(color_file_cases, result_error_word_and_colours)
{
    const file_case& c = GetParam();
    write_whole_file(config_file_name, c.text);
    outcome o = read_now();
    EXPECT_TRUE(o.result) << c.what;
    EXPECT_EQ(o.config_error, c.config_error) << c.what;
    EXPECT_EQ(o.bad_word, c.bad_word) << c.what;
    EXPECT_EQ(o.found, c.found) << c.what;
}

// The text must not be longer than length, as the unsigned difference would wrap to a huge count.
// "popup_bg RED" has 12 characters, so a length of 79 adds 67 blanks.
std::string padded(const std::string& text, std::size_t length)
{
    return text + std::string(length - text.size(), ' ');
}

// Behind a ';' this fills one piece of 79 characters exactly, so whatever follows is read as a
// line of its own and not as part of the comment.
const std::string x78(78, 'x');

// An unknown keyword is remembered and the reading goes on, while an unknown colour ends it:
// "first BLUE" and then "popup_bg PINK" reports PINK. The colour is looked at even behind a bad
// keyword, so "BLUE menu_item_bg" reports the second word. Lines count with their line end, CR LF
// as one: "a" makes 2 and is skipped, "ab" makes 3 and is read. Longer lines come in pieces of 79
// characters, so "popup_bg" padded to 77 leaves room for two letters of RED and the reported word
// is RE.
INSTANTIATE_TEST_SUITE_P(
    files, color_file_cases,
    ::testing::Values(
        file_case{"empty file", "", 0, "untouched", defaults},
        file_case{"comments and empty lines", "; colours\n\n;\n;menu_item_bg BLUE\n\n", 0,
                  "untouched", defaults},
        file_case{"every keyword sets its own field",
                  "menu_outline_fg WHITE\nmenu_outline_bg BLACK\nmenu_item_fg YELLOW\n"
                  "menu_item_bg GREEN\npopup_fg LIGHTRED\npopup_bg MAGENTA\nborder_color BROWN\n",
                  0, "untouched", {15, 0, 14, 2, 12, 5, 6}},
        file_case{"leading blanks, tabs and trailing words",
                  "   popup_fg\t  YELLOW  is my favourite\n", 0, "untouched",
                  {0, 4, 0, 3, 14, 1, 0}},
        file_case{"the last line wins", "popup_bg RED\npopup_bg GREEN\n", 0, "untouched",
                  {0, 4, 0, 3, 15, 2, 0}},
        file_case{"no line end at the end", "menu_item_bg LIGHTBLUE", 0, "untouched",
                  {0, 4, 0, 9, 15, 1, 0}},
        file_case{"colour name in lower case", "menu_item_bg blue\n", 1, "blue", defaults},
        file_case{"keyword in upper case", "MENU_ITEM_BG BLUE\n", 1, "MENU_ITEM_BG", defaults},
        file_case{"swapped words stop the reading at the keyword",
                  "BLUE menu_item_bg\npopup_bg RED\n", 1, "menu_item_bg", defaults},
        file_case{"';' after blanks is no comment", "  ;popup_bg RED\n", 1, ";popup_bg",
                  defaults},
        file_case{"';' after blanks with a bad second word", " ; just a note\n", 1, "just",
                  defaults},
        file_case{"unknown keyword, good lines still read", "colour_bg BLUE\npopup_bg RED\n", 1,
                  "colour_bg", {0, 4, 0, 3, 15, 4, 0}},
        file_case{"the later of two unknown keywords", "first BLUE\nsecond RED\n", 1, "second",
                  defaults},
        file_case{"an unknown colour after an unknown keyword", "first BLUE\npopup_bg PINK\n", 1,
                  "PINK", defaults},
        file_case{"an unknown colour ends the reading",
                  "popup_bg PINK\nsecond RED\nmenu_item_bg BLUE\n", 1, "PINK", defaults},
        file_case{"good lines before the error stay", "popup_bg RED\npopup_fg PINK\n", 1, "PINK",
                  {0, 4, 0, 3, 15, 4, 0}},
        file_case{"short lines are skipped", "a\n\nx\npopup_bg RED\n", 0, "untouched",
                  {0, 4, 0, 3, 15, 4, 0}},
        file_case{"three characters are a line", "ab\npopup_bg RED\n", 1, "ab", defaults},
        file_case{"blanks only", "      \n\t \npopup_bg RED\n", 0, "untouched",
                  {0, 4, 0, 3, 15, 4, 0}},
        file_case{"a keyword alone is reported and ends the reading",
                  "popup_bg\nmenu_item_bg BLUE\n", 1, "popup_bg", defaults},
        file_case{"a long comment goes on as a setting", ";" + x78 + "popup_bg RED\n", 0,
                  "untouched", {0, 4, 0, 3, 15, 4, 0}},
        file_case{"a long comment whose rest is a comment", ";" + x78 + ";popup_bg RED\n", 0,
                  "untouched", defaults},
        file_case{"a long comment whose rest is short", ";" + x78 + "a\npopup_bg RED\n", 0,
                  "untouched", {0, 4, 0, 3, 15, 4, 0}},
        file_case{"a long comment whose rest is a word", ";" + x78 + "ab\n", 1, "ab", defaults},
        file_case{"79 characters and the line end are one line",
                  padded("popup_bg RED", 79) + "\nmenu_item_bg BLUE\n", 0, "untouched",
                  {0, 4, 0, 1, 15, 4, 0}},
        file_case{"a colour name cut at the 79th character", padded("popup_bg", 77) + "RED\n", 1,
                  "RE", defaults},
        file_case{"CR LF line ends", "popup_bg RED\r\nmenu_item_fg WHITE\r\n", 0, "untouched",
                  {0, 4, 15, 3, 15, 4, 0}},
        file_case{"a CR LF line of one character is short", "x\r\npopup_bg RED\r\n", 0,
                  "untouched", {0, 4, 0, 3, 15, 4, 0}},
        file_case{"CR LF after a long comment", ";" + x78 + "a\r\npopup_bg RED\r\n", 0,
                  "untouched", {0, 4, 0, 3, 15, 4, 0}},
        file_case{"a bad word of 79 characters is kept whole", std::string(79, 'Z') + "\n", 1,
                  std::string(79, 'Z'), defaults}));

TEST_F(color_file, searched_in_the_current_then_program_then_home_folder)
{
    // Three different colours tell which file was read: RED gives 4, GREEN 2 and CYAN 3, while 1
    // is the default that stays when none is found.
    write_whole_file(config_file_name, "popup_bg RED\n");
    write_whole_file(folder + "/prog/" + config_file_name, "popup_bg GREEN\n");
    write_whole_file(home + "/" + config_file_name, "popup_bg CYAN\n");
    struct step {
        std::string remove_before;
        int result;
        int popup_bg;
    };
    // The removals add up, so the order of the steps matters: each one deletes the file that the
    // step before has found, and the next folder in the search gets its turn.
    for (const step& s : {step{"", 1, 4}, step{config_file_name, 1, 2},
                          step{folder + "/prog/" + config_file_name, 1, 3},
                          step{home + "/" + config_file_name, 0, 1}}) {
        if (!s.remove_before.empty()) {
            // A failure ends the test here, since the file left behind would be found again and
            // spoil the later steps.
            ASSERT_EQ(unlink(s.remove_before.c_str()), 0);
        }
        outcome o = read_now();
        EXPECT_EQ(o.result, s.result) << s.remove_before;
        EXPECT_EQ(o.config_error, 0);
        EXPECT_EQ(o.found.popup_bg, s.popup_bg) << s.remove_before;
    }
}

TEST_F(color_file, home_with_or_without_its_slash_and_unset)
{
    // The file lies in the home folder alone, so a popup_bg of 3 proves that HOME was followed.
    write_whole_file(home + "/" + config_file_name, "popup_bg CYAN\n");
    setenv("HOME", (home + "/").c_str(), 1);
    EXPECT_EQ(read_now().found.popup_bg, 3);
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(read_now().found.popup_bg, 3);
    unsetenv("HOME");
    EXPECT_EQ(read_now().result, 0);
    // A home folder path too long for any path field is not tried, and nothing breaks.
    setenv("HOME", (std::string(5000, '/') + home.substr(1)).c_str(), 1);
    // Many leading slashes count as one, so the path still names the real home folder with its
    // file; its length alone keeps it from being read.
    EXPECT_EQ(read_now().result, 0);
}

// Background settings 8-15 show as 0-7; pop-up body text shows at normal
// intensity while menu and frame text keep their bright colours.
TEST_F(color_file, bright_settings_as_they_show_on_the_screen)
{
    write_whole_file(config_file_name, "menu_item_bg LIGHTBLUE\nmenu_item_fg YELLOW\n"
                                       "menu_outline_fg WHITE\nmenu_outline_bg LIGHTRED\n"
                                       "popup_fg LIGHTGREEN\npopup_bg WHITE\n");
    start_program_state();
    bool config_error = true;
    char bad_word[BAD_WORD_SIZE] = "";
    // The file is read before the screen and the menus are set up, so that they are drawn with its
    // colours.
    ASSERT_TRUE(read_config(program.c_str(), config_error, bad_word));
    ASSERT_FALSE(config_error);
    init_screen();
    build_menus();
    show_menu(menus.main_menu);
    // LIGHTBLUE is 9 and shows as 9 - 8 = 1 in the background, whereas YELLOW as a text colour
    // stays 14.
    EXPECT_EQ(memory_bg_at(40, 10), 1);
    EXPECT_EQ(memory_fg_at(4, 4), 14);
    EXPECT_EQ(memory_bg_at(4, 4), 1);
    EXPECT_EQ(memory_fg_at(1, 24), 15);
    // LIGHTRED, 12, shows as 4 behind outline text that keeps its 15.
    EXPECT_EQ(memory_bg_at(1, 24), 4);
    // No key is queued, so the page is drawn and then waits; false says that the call was still
    // waiting.
    EXPECT_FALSE(run_until_key_wait([] {
        show_text_page(loan_size_help_page, colors, menus.main_menu);
    }));
    // The nine-row page covers rows 9 to 17; its body starts on row 11 at column 12.
    EXPECT_EQ(cells_text(12, 11, 8), "The Loan");
    // The body text drops from LIGHTGREEN, 10, to 2 and its background from WHITE, 15, to 7.
    EXPECT_EQ(memory_fg_at(12, 11), 2);
    EXPECT_EQ(memory_bg_at(12, 11), 7);
    // The pop-up frame takes the menu outline colours and not the pop-up ones, hence 15 on 4.
    EXPECT_EQ(memory_fg_at(40, 9), 15);
    EXPECT_EQ(memory_bg_at(40, 9), 4);
}

// The whole program: a bad file is reported once the main menu is up, in the default colours.
TEST_F(color_file, program_reports_a_bad_word_over_the_default_colours)
{
    struct start_case {
        std::string text;
        std::string message;
        int item_bg;
    };
    // A bad word undoes the good lines as well: the first line sets menu_item_bg to 9, yet the
    // screen shows 3. read_config by itself keeps such lines, as the table of file cases shows, so
    // the return to the defaults belongs to the program start.
    for (const start_case& c :
         {start_case{"menu_item_bg LIGHTBLUE\n", "", 1},
          start_case{"menu_item_bg LIGHTBLUE\npopup_bg PURPLE\n",
                     "TALLYMAR.INI error - Bad keyword: PURPLE", 3},
          start_case{"menu_item_bg LIGHTBLUE\nmenu_item_colour RED\n",
                     "TALLYMAR.INI error - Bad keyword: menu_item_colour", 3}}) {
        write_whole_file(config_file_name, c.text);
        memory_reset();
        // argv needs writable characters, so a copy of the path is used, and the list ends with a
        // null pointer as for a real main.
        std::string name = program;
        char* argv[] = {name.data(), nullptr};
        EXPECT_FALSE(run_until_key_wait([&] { tallymar_main(1, argv); }));
        EXPECT_EQ(message_text(), c.message);
        EXPECT_EQ(memory_bg_at(40, 10), c.item_bg);
        // The title proves that the menu is drawn even when an error message is on the screen.
        EXPECT_EQ(cells_text(26, 1, 28), "Tallymar v2.4c3 () Main Menu");
    }
}

} // namespace
