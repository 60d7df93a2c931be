// The profile record as bytes on disk, and saving and loading it by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "profile_bytes.h"
#include "program_fixture.h"
#include "core/files/profile_codec.h"
#include "screens/profile_file.h"
#include "screens/result_popups.h"
#include "core/loan/loan_record.h"
#include "screens/session.h"
#include "test_support.h"
#include "core/text/fixed_text.h"

namespace {

// The current loan in its saved form. Comparing two such strings covers every stored field at
// once, but not those outside the record, such as profile_file.
std::string packed_loan()
{
    profile_record record;
    pack_profile(loan, record);
    // The length is given because the record contains zero bytes, at which a plain text copy would
    // stop.
    return std::string(reinterpret_cast<const char*>(record.bytes), sizeof record.bytes);
}

class profile_file : public program_in_temp_folder {};

TEST_F(profile_file, defaults_are_saved_as_the_exact_record)
{
    save_profile_file("loan.prf");
    EXPECT_EQ(message_text(), "Profile written to loan.prf");
    std::string saved = read_whole_file("loan.prf");
    // The size must be right before the loop, which uses the same index in both strings.
    ASSERT_EQ(saved.size(), 388u);
    std::string expected = profile_bytes();
    // Comparing byte by byte lets a failure name the offset, and so the field that went wrong.
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char>(saved[i]), static_cast<unsigned char>(expected[i]))
            << "offset " << i;
}

TEST_F(profile_file, non_default_loan_comes_back_whole)
{
    // The folder part has 8 characters, so with 73 more this name is 81 long, the most that fits
    // in a field of 82 bytes with its closing zero.
    const std::string long_schedule = "reports/" + std::string(73, 's');
    const std::string long_name = std::string(81, 'n');
    loan.loan_size = 123456.78;
    loan.payment_size = 1234.5;
    loan.interest_rate = 7.25;
    loan.compounding = 999.99;
    loan.rate_per_payment = 0.1234567890123;
    loan.num_payments = 360.5;
    loan.extra_amount = 100;
    loan.extra_frequency = 12;
    loan.interval.count = 2;
    loan.interval.payments_per_year = 26;
    loan.interval.unit = 'W';
    copy_text(loan.interval.text, "2.00 Weeks");
    // The highest month and year that a record may hold.
    loan.start_month = 11;
    loan.start_year = 59;
    copy_text(loan.start_date, "Dec 44");
    copy_text(loan.schedule_file, long_schedule.c_str());
    copy_text(loan.loan_name, long_name.c_str());
    loan.lines_per_page = -7;
    save_profile_file("round.prf");
    ASSERT_EQ(message_text(), "Profile written to round.prf");
    // Taken before the reset, as it is the form that the loaded loan has to match.
    std::string saved = packed_loan();

    reset_loan_profile(loan); // monthly again, 12 payments a year
    // Gives the loan a file name different from the one loaded, to show that loading leaves it
    // alone.
    copy_text(loan.profile_file, "kept.prf");
    ASSERT_TRUE(load_profile_file("round.prf"));
    EXPECT_EQ(message_text(), "Profile read from round.prf");
    // Both sides go through pack_profile, so a field it left out would go unnoticed here. The
    // direct checks that follow cover that for the fields they name.
    EXPECT_EQ(packed_loan(), saved);
    EXPECT_EQ(loan.loan_size, 123456.78);
    EXPECT_EQ(loan.rate_per_payment, 0.1234567890123);
    EXPECT_EQ(loan.compounding, 999.99);
    EXPECT_EQ(loan.interval.unit, 'W');
    EXPECT_EQ(loan.interval.payments_per_year, 26);
    EXPECT_STREQ(loan.interval.text, "2.00 Weeks");
    EXPECT_EQ(loan.start_month, 11);
    EXPECT_EQ(loan.start_year, 59);
    // The date text is stored by itself and comes back as saved; it is not worked out again from
    // month 11 and year 59.
    EXPECT_STREQ(loan.start_date, "Dec 44");
    EXPECT_EQ(loan.schedule_file, long_schedule);
    EXPECT_EQ(loan.loan_name, long_name);
    EXPECT_EQ(loan.lines_per_page, -7);
    EXPECT_STREQ(loan.profile_file, "kept.prf"); // not part of the record
}

// The change is made to the bytes of a good record, so each case differs from a loadable file in
// just what it describes.
struct load_case {
    const char* what;
    std::function<void(std::string&)> change;
    bool valid;
};

// Doubles given as IEEE 754 bit patterns, so that put_le64 can write them straight into the
// record.
const uint64_t nan_bits = 0x7ff8000000000000, inf_bits = 0x7ff0000000000000,
               minus_inf_bits = 0xfff0000000000000, minus_one_bits = 0xbff0000000000000;

// The offsets follow from the field sizes: the interval text starts at 124 and takes 82 bytes,
// which puts the month at 206, the year at 208 and the date at 210. The date has 10 bytes, so nine
// characters and a zero fit but ten characters do not. The 16-bit fields are signed, hence 0xffff
// for -1. Not all fields are judged by range: the interval count must be above zero, while a
// negative payment is kept.
const load_case load_cases[] = {
    {"as written", [](std::string&) {}, true},
    {"another version text", [](std::string& r) { put_bytes(r, 0, "Other program 9.9\0\0\0\0"); }, true},
    {"version text filling its field", [](std::string& r) { put_bytes(r, 0, std::string(40, 'v')); }, true},
    {"longer file", [](std::string& r) { r += std::string(100, 'x'); }, true},
    {"one byte short", [](std::string& r) { r.resize(387); }, false},
    {"empty file", [](std::string& r) { r.clear(); }, false},
    {"head mark wrong", [](std::string& r) { put_le16(r, 40, 0x1235); }, false},
    {"head mark big-endian", [](std::string& r) { put_le16(r, 40, 0x3412); }, false},
    {"tail mark wrong", [](std::string& r) { put_le16(r, 386, 0x5679); }, false},
    {"tail mark big-endian", [](std::string& r) { put_le16(r, 386, 0x7856); }, false},
    {"interval text unterminated", [](std::string& r) { put_bytes(r, 124, std::string(82, 't')); }, false},
    {"start date unterminated", [](std::string& r) { put_bytes(r, 210, std::string(10, 'd')); }, false},
    {"start date of nine characters", [](std::string& r) { put_bytes(r, 210, std::string(9, 'd')); }, true},
    {"schedule name unterminated", [](std::string& r) { put_bytes(r, 220, std::string(82, 's')); }, false},
    {"loan name unterminated", [](std::string& r) { put_bytes(r, 302, std::string(82, 'n')); }, false},
    {"loan name of 81 characters", [](std::string& r) { put_bytes(r, 302, std::string(81, 'n')); }, true},
    {"month 11, year 59", [](std::string& r) { put_le16(r, 206, 11); put_le16(r, 208, 59); }, true},
    {"month 12", [](std::string& r) { put_le16(r, 206, 12); }, false},
    {"month -1", [](std::string& r) { put_le16(r, 206, 0xffff); }, false},
    {"year 60", [](std::string& r) { put_le16(r, 208, 60); }, false},
    {"year -1", [](std::string& r) { put_le16(r, 208, 0xffff); }, false},
    {"interval count 0", [](std::string& r) { put_le64(r, 106, 0); }, false},
    {"interval count -1", [](std::string& r) { put_le64(r, 106, minus_one_bits); }, false},
    {"interval count not a number", [](std::string& r) { put_le64(r, 106, nan_bits); }, false},
    {"interval count infinite", [](std::string& r) { put_le64(r, 106, inf_bits); }, false},
    {"loan size not a number", [](std::string& r) { put_le64(r, 42, nan_bits); }, false},
    {"rate per payment infinite", [](std::string& r) { put_le64(r, 74, inf_bits); }, false},
    {"frequency minus infinity", [](std::string& r) { put_le64(r, 98, minus_inf_bits); }, false},
    {"negative payment kept as stored", [](std::string& r) { put_le64(r, 50, minus_one_bits); }, true},
    {"lines per page 0 kept as stored", [](std::string& r) { put_le16(r, 384, 0); }, true},
};

TEST_F(profile_file, loading_accepts_only_usable_records)
{
    for (const load_case& c : load_cases) {
        SCOPED_TRACE(c.what);
        start_program_state();
        std::string record = profile_bytes();
        put_le64(record, 42, 0x408f400000000000); // L = 1000, to see whether anything was loaded
        // Applied after the loan size is written, so the case that makes the loan size itself
        // unusable is not undone.
        c.change(record);
        write_whole_file("case.prf", record);
        // Gives the loan in memory a value of its own, so that a refused file which still altered
        // something would show in the comparison.
        loan.payment_size = 5;
        std::string before = packed_loan();
        bool loaded = load_profile_file("case.prf");
        EXPECT_EQ(loaded, c.valid);
        if (c.valid) {
            EXPECT_EQ(message_text(), "Profile read from case.prf");
            EXPECT_EQ(loan.loan_size, 1000);
        } else {
            EXPECT_EQ(message_text(), "Not a valid profile: case.prf");
            // A refused record must leave the whole loan as it was, not half replaced by the
            // fields read before the bad one.
            EXPECT_EQ(packed_loan(), before);
        }
    }
}

TEST_F(profile_file, names_that_cannot_be_used)
{
    write_whole_file("loan.prf", profile_bytes());
    const std::string too_long = std::string(82, 'a');
    // The file with 82 characters really exists, so its refusal comes from the length of the name
    // and not from a missing file.
    write_whole_file(too_long, profile_bytes());
    write_whole_file(too_long.substr(0, 81), profile_bytes());
    loan.loan_size = 42;
    struct name_case {
        std::string name;
        std::string message;
    };
    // The message line is cut to 61 characters and '>'. The words before the name take 22, which
    // leaves 61 - 22 = 39 characters of it.
    const name_case cases[] = {
        {"", "No profile filename specified"},
        {"missing.prf", "Couldn't open profile missing.prf"},
        {too_long, "Couldn't open profile " + too_long.substr(0, 39) + ">"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(load_profile_file(c.name.c_str()));
        EXPECT_EQ(message_text(), c.message);
        EXPECT_EQ(loan.loan_size, 42);
    }
    EXPECT_TRUE(load_profile_file(too_long.substr(0, 81).c_str())); // the longest name that fits
    save_profile_file("");
    EXPECT_EQ(message_text(), "No profile filename specified");
}

TEST_F(profile_file, declined_overwrite_keeps_the_old_file)
{
    std::string old = profile_bytes();
    // Offset 302 is the loan name. Writing there makes the old file differ from a newly saved one
    // while it stays a valid record.
    put_bytes(old, 302, "old loan");
    write_whole_file("loan.prf", old);
    loan.loan_size = 9;
    // Answers the question whether to overwrite. A refusal ends in the same message as a file that
    // cannot be opened.
    push_keys("n");
    save_profile_file("loan.prf");
    EXPECT_EQ(message_text(), "Couldn't open profile loan.prf");
    EXPECT_EQ(read_whole_file("loan.prf"), old);
    push_keys("Y");
    save_profile_file("loan.prf");
    EXPECT_EQ(message_text(), "Profile written to loan.prf");
    EXPECT_EQ(read_whole_file("loan.prf"), packed_loan());
}

// Each name is followed by a space, and a folder that cannot be opened gives an empty text. The
// order is whatever readdir returns, so an exact comparison is only sound for a single file.
std::string folder_listing(const std::string& folder)
{
    std::string names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names += std::string(e->d_name) + " ";
        closedir(d);
    }
    return names;
}

TEST_F(profile_file, failed_write_is_reported_and_keeps_the_old_file)
{
    std::string old = profile_bytes();
    put_bytes(old, 302, "old loan");
    write_whole_file("loan.prf", old);
    loan.loan_size = 9;
    // Queued before the fork, so the child has its own copy of the key to answer the overwrite
    // question.
    push_keys("y");
    // In a child, so the file-size limit cannot reach anything else; exit 0 means the right message.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write fail with an error that the program can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        // Well below the 388 bytes of a record, so the save cannot complete. Only the soft limit
        // is lowered.
        limit.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        save_profile_file("loan.prf");
        // _exit leaves without running the exit handlers or flushing output inherited from the
        // parent. A failed check in the child would not reach the parent's results, so the outcome
        // travels as the exit status.
        _exit(message_text() == "Couldn't write profile loan.prf" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a child that ended by itself from one killed by a signal, since only the former has an
    // exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported";
    EXPECT_EQ(read_whole_file("loan.prf"), old);
    // Only the old file may remain: a failed save must not leave a partly written one beside it.
    EXPECT_EQ(folder_listing(folder), "loan.prf ");
}

} // namespace
