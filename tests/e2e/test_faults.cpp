// The program on a broken machine and under rough handling: writes that fail
// on a file-size limit or a read-only folder, names too long for their fields,
// profile arguments that name no profile, signals in every menu, and resizes
// while pop-ups and replies are up.
#include "e2e_test.h"
#include "written_files.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The message line shows 63 characters; a longer message ends in '>' after its first 61.
std::string as_shown(const std::string& message)
{
    return message.size() > 63 ? message.substr(0, 61) + ">" : message;
}

// The files in a folder, names and bytes, to show that nothing changed.
std::map<std::string, std::string> folder_contents(const std::string& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        out[e.path().string().substr(folder.size())] = e.is_regular_file() ? whole_file(e.path().string()) : "(folder)";
    return out;
}

// Keys from the main menu to a loan the schedule menu can write (the worked loan of 11 payments).
const char schedule_keys[] = "sL1000\rP100\rI12\r";

// Makes the working folder read-only for as long as it lives.
struct read_only_folder {
    std::string path;
    explicit read_only_folder(const std::string& p) : path(p) { chmod(path.c_str(), 0555); }
    ~read_only_folder() { chmod(path.c_str(), 0700); }
};

} // namespace

class e2e_faults : public e2e_test {
protected:
    // Waits until the program has answered a resize with output of its own, then until it reads keys again.
    bool wait_repaint(std::size_t bytes_before)
    {
        for (int i = 0; i < E2E_TIMEOUT_MS / 5 && e2e_output_bytes(session) == bytes_before; ++i)
            usleep(5000);
        return e2e_output_bytes(session) > bytes_before && wait_idle();
    }
};

E2E_PROGRAMS(e2e_faults);

// Over the file-size limit a write fails (the program ignores the limit's
// signal): the failure is reported, the earlier file stays byte for byte, no
// unfinished file is left, and the program goes on.
TEST_P(e2e_faults, a_write_over_the_file_size_limit_fails_and_keeps_the_earlier_file)
{
    static const struct {
        const char* limit; // in blocks of 512 bytes: 1 holds a profile but not a schedule
        const char* file;
        const char* earlier; // the file's bytes before, or nullptr when there is none
        const char* keys;    // from the main menu, up to the command that writes
        const char* message;
    } cases[] = {
        {"1", "loan.sch", "earlier schedule\r\n", "S", "Error writing loan.sch"},
        {"1", "loan.sch", nullptr, "S", "Error writing loan.sch"},
        {"0", "loan.prf", "earlier profile", "fw", "Couldn't write profile loan.prf"},
        {"0", "loan.prf", nullptr, "fw", "Couldn't write profile loan.prf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.earlier ? " over an earlier one" : " new") +
                     ", limit " + c.limit);
        std::filesystem::remove(folder + "/" + c.file);
        if (c.earlier)
            write_file(c.file, c.earlier);
        ASSERT_NE(start_through_shell(std::string("ulimit -f ") + c.limit), nullptr);
        bool schedule = c.file[5] == 's';
        if (schedule) {
            ASSERT_TRUE(type(schedule_keys));
        }
        ASSERT_TRUE(type(c.keys));
        if (c.earlier) {
            EXPECT_NE(message().find(" already exists - overwrite [y/n]?"), std::string::npos) << screen();
            ASSERT_TRUE(type("y"));
        }
        EXPECT_EQ(message(), c.message) << screen();
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.insert(e.path().filename().string());
        // Nothing of the failed write is left beside the earlier file.
        EXPECT_EQ(names, c.earlier ? std::set<std::string>{c.file} : std::set<std::string>{});
        if (c.earlier) {
            EXPECT_EQ(whole_file(folder + "/" + c.file), c.earlier);
        }
        if (schedule) {
            // A record of 388 bytes is within the limit: writing as such still works.
            ASSERT_TRUE(type("Qfw"));
            EXPECT_EQ(message(), "Profile written to loan.prf") << screen();
            EXPECT_EQ(profile_fault(whole_file(folder + "/loan.prf")), "");
            std::filesystem::remove(folder + "/loan.prf");
        }
        expect_program_fine();
    }
}

// A read-only folder: neither file can be made or replaced; the program says
// so, the files already there stay as they were, and it goes on.
TEST_P(e2e_faults, a_read_only_folder_refuses_every_file_the_program_writes)
{
    // Root passes over a folder's permissions unless it drops that power first.
    std::string setup = "true";
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0 && access("/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "running as root without setpriv to drop the power to pass over permissions";
        setup = "exec setpriv --bounding-set=-dac_override,-dac_read_search -- \"$0\" \"$@\"";
    }
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over earlier files" : "new files");
        if (earlier) {
            write_file("loan.sch", "earlier schedule\r\n");
            write_file("loan.prf", "earlier profile");
        }
        auto before = folder_contents(folder);
        read_only_folder locked(folder);
        ASSERT_NE(start_through_shell(setup), nullptr);
        ASSERT_TRUE(type(schedule_keys));
        ASSERT_TRUE(type(earlier ? "Sy" : "S"));
        EXPECT_EQ(message(), "Cannot open loan.sch") << screen();
        ASSERT_TRUE(type(earlier ? "Qfwy" : "Qfw"));
        EXPECT_EQ(message(), "Couldn't open profile loan.prf") << screen();
        EXPECT_NE(row(1).find("Tallymar v2.4c3 (loan.prf) Profile Menu"), std::string::npos) << screen();
        EXPECT_EQ(folder_contents(folder), before);
        expect_program_fine();
    }
}

// Names of 81 characters fit the loan record's fields: a profile of that name
// loads from the command line, names a schedule file of 81 characters, and both
// are written under their whole names. One character more, or a path of 300,
// is refused with the name cut by the message line, and nothing changes.
TEST_P(e2e_faults, names_of_81_characters_fit_and_longer_ones_are_refused)
{
    std::string schedule_name = std::string(77, 's') + ".sch";
    std::string profile_name = std::string(77, 'p') + ".prf";
    ASSERT_EQ(schedule_name.size(), 81u);
    ASSERT_EQ(profile_name.size(), 81u);
    write_file(profile_name, profile_bytes(1000, 100, 12, schedule_name));
    ASSERT_NE(start_main_menu({profile_name}), nullptr);
    EXPECT_EQ(message(), as_shown("Profile read from " + profile_name));
    EXPECT_NE(row(1).find("Tallymar v2.4c3 (<" + profile_name.substr(63) + ") Main Menu"), std::string::npos)
        << screen();
    ASSERT_TRUE(type("ss"));
    EXPECT_EQ(message(), as_shown("Amortization schedule written to " + schedule_name)) << screen();
    EXPECT_EQ(schedule_fault(whole_file(folder + "/" + schedule_name)), "");
    ASSERT_TRUE(type("Qfw"));
    EXPECT_EQ(message(), "<" + profile_name.substr(63) + " already exists - overwrite [y/n]?") << screen();
    ASSERT_TRUE(type("y"));
    EXPECT_EQ(message(), as_shown("Profile written to " + profile_name)) << screen();
    std::string saved = whole_file(folder + "/" + profile_name);
    EXPECT_EQ(profile_fault(saved), "");
    EXPECT_EQ(saved.substr(220, 82), schedule_name + '\0');
    EXPECT_EQ(record_double(saved, 82), 11); // the schedule's number of payments
    expect_program_fine();

    std::string long_path = std::string(99, 'a') + "/" + std::string(99, 'b') + "/" + std::string(96, 'c') + ".prf";
    ASSERT_EQ(long_path.size(), 300u);
    std::filesystem::create_directories(folder + "/" + long_path.substr(0, 199));
    for (const std::string& name : {profile_name + "x", long_path}) {
        SCOPED_TRACE(std::to_string(name.size()) + " characters");
        write_file(name, profile_bytes(1000, 100, 12)); // a good profile: only its name is refused
        auto before = folder_contents(folder);
        ASSERT_NE(start_main_menu({name}), nullptr);
        EXPECT_EQ(message(), as_shown("Couldn't open profile " + name));
        EXPECT_NE(row(1).find("Tallymar v2.4c3 () Main Menu"), std::string::npos) << screen();
        ASSERT_TRUE(type("fv"));
        EXPECT_NE(row(10).find("Loan Size:          0.00"), std::string::npos) << screen();
        ASSERT_TRUE(type(" "));
        EXPECT_NE(row(4).find("loan.prf"), std::string::npos) << screen();
        EXPECT_EQ(folder_contents(folder), before);
        expect_program_fine();
    }
}

// A profile argument that names a folder, no file, or a file too short for a record.
TEST_P(e2e_faults, a_profile_argument_that_names_no_profile)
{
    std::filesystem::create_directory(folder + "/sub");
    write_file("empty.prf", "");
    write_file("short.prf", profile_bytes(1000, 100, 12).substr(0, 387));
    static const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"sub", "Not a valid profile: sub"},
        {".", "Not a valid profile: ."},
        {"missing.prf", "Couldn't open profile missing.prf"},
        {"sub/missing.prf", "Couldn't open profile sub/missing.prf"},
        {"empty.prf", "Not a valid profile: empty.prf"},
        {"short.prf", "Not a valid profile: short.prf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start_main_menu({c.name}), nullptr);
        EXPECT_EQ(message(), c.message) << screen();
        EXPECT_NE(row(1).find("Tallymar v2.4c3 () Main Menu"), std::string::npos) << screen();
        ASSERT_TRUE(type("f"));
        EXPECT_NE(row(1).find("Tallymar v2.4c3 () Profile Menu"), std::string::npos) << screen();
        EXPECT_NE(row(4).find("loan.prf"), std::string::npos) << screen();
        expect_program_fine();
    }
}

// SIGTERM, SIGHUP and SIGINT in each menu below the main one, and where a reply,
// a page or a pop-up waits for its key: the terminal comes back as it was and
// the program ends by that signal.
TEST_P(e2e_faults, signals_in_every_menu_restore_the_terminal)
{
    static const struct {
        const char* keys;
        const char* shown; // on the screen once the keys are taken
    } places[] = {
        {"l", "Loan Size Menu"},
        {"p", "Payment Size Menu"},
        {"i", "Interest Rate Menu"},
        {"n", "Num Payments Menu"},
        {"s", "Amortization Schedule Menu"},
        {"sf", "Amortization File Setup Menu"},
        {"f", "Profile Menu"},
        {"a", "About Tallymar Menu"},
        {"lP12", "Enter Payment Size"},
        {"sh", "<< Press any key to continue >>"},
        {"fv", "Loan Profile Data (loan.prf)"},
    };
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        for (const auto& p : places) {
            SCOPED_TRACE(std::string(strsignal(sig)) + " after " + p.keys);
            ASSERT_NE(start_main_menu(), nullptr);
            ASSERT_TRUE(type(p.keys));
            ASSERT_NE(screen().find(p.shown), std::string::npos) << screen();
            e2e_signal(session, sig);
            e2e_status st = e2e_wait_exit(session, E2E_TIMEOUT_MS);
            ASSERT_TRUE(st.ended) << screen();
            EXPECT_TRUE(st.signaled);
            EXPECT_EQ(st.signal, sig);
            expect_terminal_restored();
        }
    }
}

// A signal sent while a file is being replaced, before the program reads its
// next key: whenever it lands (the delays cover before, during and after the
// schedule's writing), the file is the earlier one or the whole new one, and
// nothing unfinished is left beside it.
TEST_P(e2e_faults, a_signal_while_a_file_is_written_leaves_it_whole)
{
    static const struct {
        const char* file;
        const char* keys; // from the main menu, up to the command that writes
    } writes[] = {
        // About 1100 rows a quarter of a month apart: a file of some 90 KB.
        {"loan.sch", "sL999999\rP1000\rI1\rT0.25 m\r"},
        {"loan.prf", "f"},
    };
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        for (const auto& w : writes) {
            for (useconds_t delay_us : {0u, 100u, 200u, 300u, 1000u}) {
                SCOPED_TRACE(std::string(strsignal(sig)) + " writing " + w.file + " after " +
                             std::to_string(delay_us) + " us");
                write_file(w.file, "earlier contents");
                ASSERT_NE(start_main_menu(), nullptr);
                ASSERT_TRUE(type(w.keys));
                e2e_type(session, w.file[5] == 's' ? "Sy" : "Wy");
                usleep(delay_us);
                e2e_signal(session, sig);
                e2e_status st = e2e_wait_exit(session, E2E_TIMEOUT_MS);
                ASSERT_TRUE(st.ended) << screen();
                EXPECT_EQ(st.signal, sig);
                expect_terminal_restored();
                std::set<std::string> names;
                for (const auto& e : std::filesystem::directory_iterator(folder))
                    names.insert(e.path().filename().string());
                EXPECT_EQ(names, std::set<std::string>{w.file});
                std::string now = whole_file(folder + "/" + w.file);
                if (now != "earlier contents") {
                    EXPECT_EQ(w.file[5] == 's' ? schedule_fault(now) : profile_fault(now), "");
                }
                std::filesystem::remove(folder + "/" + w.file);
            }
        }
    }
}

// A resize to 60 x 20 and back while a pop-up, a page or a half-typed reply is
// up: the smaller terminal shows a notice of its size, the full size the whole
// screen again, cell for cell and colour for colour, and the keys go on.
TEST_P(e2e_faults, resizing_repaints_pop_ups_and_replies)
{
    static const struct {
        std::string keys;
        const char* shown;
        std::string then; // keys after the resize
        const char* after; // on the screen after them
    } places[] = {
        {std::string(schedule_keys) + "S", "Payout Summary", "Q", "Main Menu"},
        {"fv", "Loan Profile Data (loan.prf)", " ", "Filename to Read From/Write To"},
        {"sh", "<< Press any key to continue >>", " ", "Generate Amortization Schedule"},
        {"sfD", "Enter starting Month/Year", "Mar 05\r", "Mar 05"},
        {"lP12", "Enter Payment Size", "3\r", "123.00"},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.keys);
        ASSERT_NE(start_main_menu(), nullptr);
        ASSERT_TRUE(type(p.keys));
        ASSERT_NE(screen().find(p.shown), std::string::npos) << screen();
        std::string full = screen();
        std::vector<e2e_cell> cells;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                cells.push_back(e2e_cell_at(session, r, c));
        int cursor_row = 0, cursor_col = 0;
        e2e_cursor(session, &cursor_row, &cursor_col);

        std::size_t bytes = e2e_output_bytes(session);
        e2e_resize(session, 20, 60);
        ASSERT_TRUE(wait_repaint(bytes)) << screen();
        EXPECT_EQ(row(1).substr(0, 41), "Tallymar needs 80x24: the window is 60x20") << screen();
        for (int r = 2; r <= 20; ++r)
            EXPECT_EQ(row(r).substr(0, 60), std::string(60, ' ')) << "row " << r;

        bytes = e2e_output_bytes(session);
        e2e_resize(session, 25, 80);
        ASSERT_TRUE(wait_repaint(bytes)) << screen();
        EXPECT_EQ(screen(), full);
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) {
                const e2e_cell& was = cells[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
                e2e_cell now = e2e_cell_at(session, r, c);
                ASSERT_TRUE(now.pc_fg == was.pc_fg && now.pc_bg == was.pc_bg)
                    << "row " << r << " column " << c << ": colours " << now.pc_fg << "/" << now.pc_bg
                    << " for " << was.pc_fg << "/" << was.pc_bg;
            }
        int row_now = 0, col_now = 0;
        e2e_cursor(session, &row_now, &col_now);
        EXPECT_EQ(row_now, cursor_row);
        EXPECT_EQ(col_now, cursor_col);

        ASSERT_TRUE(type(p.then));
        EXPECT_NE(screen().find(p.after), std::string::npos) << screen();
        expect_program_fine();
    }
}
