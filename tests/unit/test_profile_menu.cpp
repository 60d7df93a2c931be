// The profile menu and its pop-up as a user drives them, and the profile named at start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "program_fixture.h"
#include "console/memory_console.h"
#include "core/files/profile_codec.h"
#include "screens/profile_file.h"
#include "screens/result_popups.h"
#include "core/loan/loan_record.h"
#include "screens/session.h"
#include "app/startup.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "key_wait.h"
#include "test_support.h"
#include "core/text/fixed_text.h"

namespace {

// Drives the profile menu with queued keys, then checks what a user would see and what is left
// behind: the message, the title row, the menu rows, the loan record and the files in the temp
// folder. Keys go into the queue before the menu runs, and a final Q lets the run return. The loan
// record is global, so a second run inside a test goes on from the state the first one left. The
// last test starts the whole program instead and stops it at its first wait for a key.
class profile_menu : public program_in_temp_folder {
protected:
    // The menu's row that holds the label, or "" when none does.
    static std::string row_with(const std::string& label)
    {
        // Row 1 is left out because it holds the title, which can contain a file name too; the
        // first matching row wins.
        for (int row = 2; row <= 23; ++row)
            if (row_text(row).find(label) != std::string::npos)
                return row_text(row);
        return "";
    }
    static std::string title() { return row_text(1); }
};

const char file_item[] = "Filename to Read From/Write To";

TEST_F(profile_menu, file_name_is_typed_and_shown)
{
    // F opens the file name entry, the carriage return ends it, and Q leaves the menu.
    push_keys("Fsaved/my.prf\rQ");
    run_profile_menu();
    EXPECT_STREQ(loan.profile_file, "saved/my.prf");
    EXPECT_NE(row_with(file_item).find("saved/my.prf"), std::string::npos) << row_with(file_item);

    // An empty entry is refused, and the name typed in the first run has to survive it.
    push_keys("F\rQ");
    run_profile_menu();
    EXPECT_EQ(message_text(), "Not a valid filename");
    EXPECT_STREQ(loan.profile_file, "saved/my.prf");
}

TEST_F(profile_menu, write_erase_read_through_the_menu)
{
    // Both values differ from the defaults, 5000 against 0 and 26 against 12, so the later read
    // cannot pass by finding a record that was merely reset.
    loan.loan_size = 5000;
    loan.interval = pay_interval{2, 26, 'W', "2.00 Weeks"};
    push_keys("WQ");
    run_profile_menu();
    EXPECT_EQ(message_text(), "Profile written to loan.prf");
    EXPECT_NE(title().find("Tallymar v2.4c3 (loan.prf) Profile Menu"), std::string::npos) << title();
    EXPECT_EQ(read_whole_file("loan.prf").size(), 388u);

    // Another name is typed before the erase to show that the reset covers the file name as well:
    // the row goes back to loan.prf and the title's brackets are emptied.
    push_keys("Fother.prf\rEQ");
    run_profile_menu();
    EXPECT_EQ(message_text(), "Loan profile reset to default values");
    EXPECT_EQ(loan.loan_size, 0);
    EXPECT_EQ(loan.interval.payments_per_year, 12);
    EXPECT_NE(row_with(file_item).find("loan.prf"), std::string::npos) << row_with(file_item);
    EXPECT_NE(title().find("Tallymar v2.4c3 () Profile Menu"), std::string::npos) << title();

    // No name is typed here. The erase put loan.prf back, and that is the file the first run
    // wrote.
    push_keys("RQ");
    run_profile_menu();
    EXPECT_EQ(message_text(), "Profile read from loan.prf");
    EXPECT_EQ(loan.loan_size, 5000);
    EXPECT_EQ(loan.interval.payments_per_year, 26);
    EXPECT_STREQ(loan.interval.text, "2.00 Weeks");
    EXPECT_NE(title().find("(loan.prf) Profile Menu"), std::string::npos) << title();
}

TEST_F(profile_menu, failed_read_keeps_the_titles)
{
    struct read_case {
        const char* contents; // nullptr: no file at all
        const char* message;
    };
    const read_case cases[] = {
        {nullptr, "Couldn't open profile loan.prf"},
        {"not a profile", "Not a valid profile: loan.prf"},
    };
    // The order of the cases matters: the first needs a folder without loan.prf, and the second
    // creates that file.
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.contents)
            write_whole_file("loan.prf", c.contents);
        // 7 is a marker: a failed read that cleared or half filled the record would lose it.
        loan.loan_size = 7;
        push_keys("RQ");
        run_profile_menu();
        EXPECT_EQ(message_text(), c.message);
        EXPECT_EQ(loan.loan_size, 7);
        EXPECT_NE(title().find("Tallymar v2.4c3 () Profile Menu"), std::string::npos) << title();
    }
}

TEST_F(profile_menu, declined_overwrite_still_retitles)
{
    write_whole_file("loan.prf", "old contents");
    // The file exists, so W asks before replacing it and n declines. The message is the same as
    // for a failed open, yet the title takes the name.
    push_keys("WnQ");
    run_profile_menu();
    EXPECT_EQ(message_text(), "Couldn't open profile loan.prf");
    EXPECT_EQ(read_whole_file("loan.prf"), "old contents");
    EXPECT_NE(title().find("Tallymar v2.4c3 (loan.prf) Profile Menu"), std::string::npos) << title();
}

TEST_F(profile_menu, unwritable_place_is_reported)
{
    // A plain file where a folder should be: no one may make a file in it, root included.
    write_whole_file("locked", "not a folder");
    push_keys("Flocked/x.prf\rWQ");
    run_profile_menu();
    EXPECT_EQ(message_text(), "Couldn't open profile locked/x.prf");
    push_keys("Fno/such/folder/x.prf\rWQ");
    run_profile_menu();
    EXPECT_EQ(message_text(), "Couldn't open profile no/such/folder/x.prf");
    // The title shows the last part of the path, even when the write failed.
    EXPECT_NE(title().find("(x.prf) Profile Menu"), std::string::npos) << title();
}

TEST_F(profile_menu, keys_the_menu_does_not_handle)
{
    push_keys("~xQ");
    run_profile_menu();
    EXPECT_EQ(message_text(), "Command not (yet) implemented");
}

TEST_F(profile_menu, view_shows_the_loan_in_a_popup)
{
    loan.loan_size = 1000;
    loan.payment_size = 50;
    loan.num_payments = 360;
    loan.interest_rate = 7.5;
    loan.extra_amount = 25.5;
    loan.extra_frequency = 6;
    // This path has 20 characters and its field 12, so the pop-up shows "<" and the last 11,
    // "ay-loan.sch". The profile's folders are dropped from the heading instead, leaving x.prf.
    copy_text(loan.schedule_file, "reports/may-loan.sch");
    copy_text(loan.profile_file, "dir/sub/x.prf");
    // Ctrl-C is an ordinary key here: the pop-up reads its key straight from the keyboard.
    push_keys("V");
    bool checked = false;
    // The handler is a lambda without captures, so it reaches the local flag through a static
    // pointer.
    static bool* seen;
    seen = &checked;
    // The handler runs when the queue is empty, which is while the pop-up waits for its key. That
    // is the moment its cells can be read; after the run the menu has been drawn over them.
    memory_on_keys_exhausted([] {
        *seen = true;
        EXPECT_EQ(cells_text(11, 8, 60), std::string(17, ' ') + "Loan Profile Data (x.prf)" +
                                             std::string(18, ' '));
        EXPECT_EQ(cells_text(11, 9, 60), std::string(60, ' '));
        EXPECT_EQ(cells_text(11, 10, 60),
                  " Loan Size:       1000.00     Payment Size:         50.00   ");
        EXPECT_EQ(cells_text(11, 11, 60),
                  " # Payments:       360.00     Interest Rate:         7.50   ");
        EXPECT_EQ(cells_text(11, 12, 60),
                  " Payment Int: 1.00 Months     Compounds:            12.00   ");
        EXPECT_EQ(cells_text(11, 14, 60),
                  " Princ. Amt:        25.50     Princ. Freq:           6.00   ");
        EXPECT_EQ(cells_text(11, 16, 60),
                  " Start Date:       Jan 93     Schedule File: <ay-loan.sch   ");
        EXPECT_EQ(cells_text(11, 18, 60), std::string(14, ' ') +
                                              "<< Press any key to continue >>" +
                                              std::string(15, ' '));
        EXPECT_EQ(memory_fg_at(12, 10), 7); // pop-up text at low intensity
        EXPECT_EQ(memory_bg_at(12, 10), 1);
        EXPECT_EQ(memory_fg_at(28, 8), 0); // heading in the outline colours
        EXPECT_EQ(memory_bg_at(28, 8), 4);
        // The handler must supply more keys or the run could not go on: 3 is Ctrl-C and closes the
        // pop-up, then Q leaves the menu.
        memory_push_key(3);
        memory_push_key('Q');
    });
    run_profile_menu();
    // The handler writes through a pointer to a local of this test, so it is removed before that
    // local goes away.
    memory_on_keys_exhausted(nullptr);
    // Without this check the test would pass even if the handler, and every check in it, had not
    // run.
    EXPECT_TRUE(checked);
    EXPECT_NE(title().find("Profile Menu"), std::string::npos) << title();
    EXPECT_EQ(cells_text(11, 10, 20).find("Loan Size:"), std::string::npos); // the menu is back
}

TEST_F(profile_menu, shell_key_returns_to_the_profile_menu)
{
    const char* old = std::getenv("COMSPEC");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    // The command "true" ends at once, so the shell key comes straight back without waiting for
    // input.
    setenv("COMSPEC", "true", 1);
    push_keys("DQ");
    run_profile_menu();
    EXPECT_EQ(memory_leave_count(), 1);
    EXPECT_NE(title().find("Profile Menu"), std::string::npos) << title();
    // A variable that was unset is removed again, not left empty. The checks above are EXPECT, so
    // a failure still gets here.
    if (old)
        setenv("COMSPEC", saved.c_str(), 1);
    else
        unsetenv("COMSPEC");
}

// The program started with a profile argument, stopped at its first key with the main menu up.
void start_with(const char* argument)
{
    memory_reset();
    char name[] = "tallymar";
    char arg[256];
    copy_text(arg, argument);
    char* argv[] = {name, arg, nullptr};
    // The main menu would wait for a key that no one queued, so the run is cut off there with the
    // screen intact.
    run_until_key_wait([&] { tallymar_main(2, argv); });
}

TEST_F(profile_menu, profile_named_at_start)
{
    loan.loan_size = 321;
    mkdir("keep", 0700);
    save_profile_file("keep/start.prf");
    // The rest of the test reads this file, so a failed save stops it here.
    ASSERT_EQ(message_text(), "Profile written to keep/start.prf");

    start_with("keep/start.prf");
    EXPECT_EQ(message_text(), "Profile read from keep/start.prf");
    EXPECT_NE(title().find("Tallymar v2.4c3 (start.prf) Main Menu"), std::string::npos) << title();
    EXPECT_STREQ(loan.profile_file, "keep/start.prf");
    EXPECT_EQ(loan.loan_size, 321);

    struct refused_case {
        std::string argument;
        std::string message;
    };
    // The 90-character name is cut in the message to its first 39 characters and ">", 40 cells in
    // all.
    const std::string too_long(90, 'p');
    const refused_case cases[] = {
        {"", "No profile filename specified"},
        {"missing.prf", "Couldn't open profile missing.prf"},
        {too_long, "Couldn't open profile " + too_long.substr(0, 39) + ">"},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.argument);
        start_with(c.argument.c_str());
        EXPECT_EQ(message_text(), c.message);
        EXPECT_EQ(cells_text(26, 1, 30), "Tallymar v2.4c3 () Main Menu  ");
        // A refused argument does not stay as the file name, and the 321 loaded by the earlier
        // start is gone too.
        EXPECT_STREQ(loan.profile_file, "loan.prf");
        EXPECT_EQ(loan.loan_size, 0);
    }
}

} // namespace
