// Names that are not plain files, files the user may not read or write, names
// a viewer could misread, the modes of written files, and writes cut short,
// each run as the test's own user (root in CI) and, under root, as an ordinary
// user that permissions hold.
#include "child_output.h"
#include "e2e_test.h"
#include "written_files.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <map>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Who the program runs as.
struct identity {
    const char* name;
    uid_t uid;
    gid_t gid;
    bool dropped; // started through setpriv from root
};

// The test's own user, and under root also the ordinary user "nobody".
std::vector<identity> identities()
{
    std::vector<identity> out{{geteuid() == 0 ? "root" : "the test's user", geteuid(), getegid(), false}};
    if (geteuid() == 0)
        out.push_back({"an ordinary user", 65534, 65534, true});
    return out;
}

// Keys from the main menu to a loan the schedule menu can write (the worked loan of 11 payments).
const char schedule_keys[] = "sL1000\rP100\rI12\r";
// About 1100 rows a quarter of a month apart: a file of some 90 KB.
const char long_schedule_keys[] = "sL999999\rP1000\rI1\rT0.25 m\r";

const char question[] = " already exists - overwrite [y/n]?";

std::string saved_schedule()
{
    std::string here = __FILE__;
    return whole_file(here.substr(0, here.rfind('/')) + "/../data/schedule/worked_monthly.sch");
}

struct stat entry_of(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        st.st_mode = 0;
    return st;
}

unsigned mode_of(const std::string& path) { return entry_of(path).st_mode & 07777; }

// A file's bytes even where its mode lets no one read it: its owner, or root, lends itself the right.
std::string read_back(const std::string& path)
{
    unsigned mode = mode_of(path);
    chmod(path.c_str(), mode | 0400);
    std::string bytes = whole_file(path);
    chmod(path.c_str(), mode);
    return bytes;
}

// Where the program's temporary files are made.
enum class staging { unnamed, linked_by_name, named_fallback };

const char* staging_name(staging s)
{
    return s == staging::unnamed          ? "unnamed files"
           : s == staging::linked_by_name ? "unnamed files linked by their name under /proc"
                                          : "the named fallback";
}

} // namespace

class e2e_file_safety : public e2e_test {
protected:
    identity as{};
    std::vector<std::string> env_extra;

    void TearDown() override
    {
        e2e_test::TearDown();
        if (!copies.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(copies, ignored);
        }
    }

    // The program as who the program runs as may start it: a dropped identity gets a copy in a
    // scratch folder it may enter, since the build may lie where only its owner enters (a 0700 home).
    std::string program_for(const identity& who)
    {
        if (!who.dropped)
            return GetParam();
        std::string name = std::filesystem::path(GetParam()).filename().string();
        if (copies.empty()) {
            char pattern[] = "/tmp/tallymar-programs-XXXXXX";
            if (mkdtemp(pattern) == nullptr) {
                ADD_FAILURE() << "no scratch folder for the program: " << std::strerror(errno);
                return GetParam();
            }
            copies = pattern;
            std::error_code failed;
            if (chmod(pattern, 0755) != 0 ||
                !std::filesystem::copy_file(GetParam(), copies + "/" + name, failed) ||
                chmod((copies + "/" + name).c_str(), 0755) != 0)
                ADD_FAILURE() << "cannot copy " << GetParam() << " to " << copies;
        }
        return copies + "/" + name;
    }

    // A fresh, empty folder that belongs to who the program runs as.
    void begin(const identity& who)
    {
        e2e_end(session);
        session = nullptr;
        as = who;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            std::filesystem::remove_all(e.path());
        ASSERT_EQ(chown(folder.c_str(), as.uid, as.gid), 0);
        env_extra.clear();
    }

    // Gives a name in the folder to who the program runs as, then the mode (a change of owner clears set-id bits).
    void hand_over(const std::string& name, unsigned mode = 0)
    {
        std::string path = folder + "/" + name;
        ASSERT_EQ(lchown(path.c_str(), as.uid, as.gid), 0) << name;
        if (mode != 0) {
            ASSERT_EQ(chmod(path.c_str(), mode), 0) << name;
        }
    }

    void make_file(const std::string& name, const std::string& bytes, unsigned mode = 0644)
    {
        write_file(name, bytes);
        hand_over(name, mode);
    }

    // The command line writes a schedule in format to output and saves saved.prf;
    // then the menus write loan.sch over its old file.
    void write_schedule_and_profile(const std::string& format, const std::string& output)
    {
        shell_run r = run_shell("\"$P\" --schedule --loan=1000 --payment=100 --rate=12 --format=" +
                                format + " --output=" + output + " --save=saved.prf");
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_NE(launch(), nullptr);
        ASSERT_TRUE(type(schedule_keys));
        ASSERT_TRUE(type("Sy"));
        EXPECT_EQ(message(), "Amortization schedule written to loan.sch") << screen();
        expect_program_fine();
    }

    void make_fifo(const std::string& name)
    {
        ASSERT_EQ(mkfifo((folder + "/" + name).c_str(), 0666), 0);
        hand_over(name);
    }

    void make_symlink(const std::string& name, const std::string& target)
    {
        ASSERT_EQ(symlink(target.c_str(), (folder + "/" + name).c_str()), 0);
        hand_over(name);
    }

    // A listening socket's name in the folder; the socket stays open while fd does.
    int make_socket(const std::string& name)
    {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = folder + "/" + name;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        hand_over(name);
        return fd;
    }

    // Starts the program as the identity, through /bin/sh running setup first, and waits for the main menu.
    e2e_session* launch(const std::string& setup = "true", const std::vector<std::string>& args = {},
                        staging where = staging::unnamed)
    {
        std::vector<std::string> env = env_extra;
        // Without unnamed files, or without linking one by its descriptor: through the filter
        // that refuses them, which holds for setpriv's exec too.
        std::string filter = where == staging::named_fallback   ? std::string("\"") + NO_UNNAMED_FILES_PATH + "\" "
                             : where == staging::linked_by_name ? std::string("\"") + NO_UNNAMED_FILES_PATH + "\" --links-by-name "
                                                                : "";
        std::string drop = where != staging::unnamed ? "exec " + filter + "\"$0\" \"$@\"" : "true";
        if (as.dropped)
            drop = "exec " + filter + "/usr/bin/setpriv --reuid=" + std::to_string(as.uid) + " --regid=" +
                   std::to_string(as.gid) + " --clear-groups -- '" + program_for(as) + "' \"$@\"";
        return start_through_shell(setup + "; " + drop, args, env);
    }

    // What a bash script run as the identity in the folder did, with the program as $P.
    struct shell_run {
        int status;
        std::string out;
        std::string err;
        double seconds;
    };
    shell_run run_shell(const std::string& script)
    {
        int out_pipe[2];
        int err_pipe[2];
        if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
            return {-1, "", "no pipe", 0};
        std::string uid = "--reuid=" + std::to_string(as.uid);
        std::string gid = "--regid=" + std::to_string(as.gid);
        std::vector<const char*> argv{"/usr/bin/setpriv", uid.c_str(), gid.c_str(),
                                      "--clear-groups", "--", "/bin/bash", "-c", script.c_str(),
                                      nullptr};
        std::string program = "P=" + program_for(as);
        std::string home = "HOME=" + folder;
        const char* env[] = {program.c_str(), home.c_str(), "PATH=/usr/bin:/bin", nullptr};
        auto started = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            int in = ::open("/dev/null", O_RDONLY);
            if (in < 0 || chdir(folder.c_str()) != 0)
                _exit(120);
            dup2(in, 0);
            dup2(out_pipe[1], 1);
            dup2(err_pipe[1], 2);
            for (int fd = 3; fd < 1024; ++fd)
                close(fd);
            const char* const* args = as.dropped ? argv.data() : argv.data() + 5;
            execve(args[0], const_cast<char* const*>(args), const_cast<char* const*>(env));
            _exit(121);
        }
        close(out_pipe[1]);
        close(err_pipe[1]);
        shell_run r{-1, "", "", 0};
        r.out = read_pipes(out_pipe[0], err_pipe[0], r.err);
        int status = 0;
        waitpid(pid, &status, 0);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return r;
    }

    std::set<std::string> names()
    {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    }

    // The files the running program holds open whose names are gone, as /proc shows them.
    std::vector<std::string> held_without_a_name()
    {
        std::vector<std::string> out;
        std::string fds = "/proc/" + std::to_string(e2e_pid(session)) + "/fd";
        for (const auto& e : std::filesystem::directory_iterator(fds)) {
            std::error_code failed;
            std::string target = std::filesystem::read_symlink(e.path(), failed).string();
            const std::string gone = " (deleted)";
            if (!failed && target.size() > gone.size() &&
                target.compare(target.size() - gone.size(), gone.size(), gone) == 0)
                out.push_back(target);
        }
        return out;
    }

private:
    std::string copies; // the scratch folder of program_for's copy, "" until one is made
};

E2E_PROGRAMS(e2e_file_safety);

// A FIFO, a socket or the terminal named as the profile to read: refused at
// once with the profile's message, as the start-up argument and through R,
// and the keys typed after it still reach the menus.
TEST_P(e2e_file_safety, a_profile_that_is_no_regular_file_is_refused_without_waiting)
{
    static const struct {
        const char* kind;
        const char* name;
        bool argument; // given at start-up; else read with R from the profile menu
    } cases[] = {
        {"fifo", "p.prf", true},
        {"fifo", "loan.prf", false},
        {"socket", "loan.prf", false},
        {"terminal", "/dev/tty", true},
    };
    for (const identity& who : identities()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.kind) + " " + c.name + (c.argument ? " as argument" : " read with R") +
                         ", as " + who.name);
            begin(who);
            int socket_fd = -1;
            if (std::string(c.kind) == "fifo")
                make_fifo(c.name);
            else if (std::string(c.kind) == "socket")
                socket_fd = make_socket(c.name);
            ASSERT_NE(launch("true", c.argument ? std::vector<std::string>{c.name} : std::vector<std::string>{}),
                      nullptr);
            if (!c.argument) {
                ASSERT_TRUE(type("fr"));
            }
            EXPECT_EQ(message(), std::string("Couldn't open profile ") + c.name) << screen();
            EXPECT_NE(row(1).find("Tallymar v2.4c3 () "), std::string::npos) << screen();
            if (c.name[0] != '/') {
                EXPECT_EQ(entry_of(folder + "/" + c.name).st_mode & S_IFMT,
                          std::string(c.kind) == "fifo" ? unsigned{S_IFIFO} : unsigned{S_IFSOCK});
            }
            expect_program_fine();
            if (socket_fd >= 0)
                close(socket_fd);
        }
    }
}

// A FIFO, a socket or a folder named as the schedule or the profile to write:
// asked about as an existing name, then refused with the write's own message,
// and left as it was; the program never waits on it.
TEST_P(e2e_file_safety, a_write_over_a_fifo_socket_or_folder_is_refused_and_leaves_it)
{
    static const struct {
        const char* kind;
        const char* file;
        const char* keys; // from the main menu, up to the command that writes
        const char* message;
    } cases[] = {
        {"fifo", "loan.sch", "S", "Cannot open loan.sch"},
        {"fifo", "loan.prf", "fw", "Couldn't open profile loan.prf"},
        {"socket", "loan.sch", "S", "Cannot open loan.sch"},
        {"socket", "loan.prf", "fw", "Couldn't open profile loan.prf"},
        {"folder", "loan.sch", "S", "Cannot open loan.sch"},
        {"folder", "loan.prf", "fw", "Couldn't open profile loan.prf"},
    };
    for (const identity& who : identities()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.kind) + " as " + c.file + ", as " + who.name);
            begin(who);
            std::string kind = c.kind;
            int socket_fd = -1;
            unsigned type_bits = S_IFDIR;
            if (kind == "fifo") {
                make_fifo(c.file);
                type_bits = S_IFIFO;
            } else if (kind == "socket") {
                socket_fd = make_socket(c.file);
                type_bits = S_IFSOCK;
            } else {
                std::filesystem::create_directory(folder + "/" + c.file);
                hand_over(c.file);
            }
            ASSERT_NE(launch(), nullptr);
            if (c.file[5] == 's') {
                ASSERT_TRUE(type(schedule_keys));
            }
            ASSERT_TRUE(type(c.keys));
            EXPECT_EQ(message(), c.file + std::string(question)) << screen();
            ASSERT_TRUE(type("y"));
            EXPECT_EQ(message(), c.message) << screen();
            EXPECT_EQ(entry_of(folder + "/" + c.file).st_mode & S_IFMT, type_bits);
            EXPECT_EQ(names(), std::set<std::string>{c.file});
            expect_program_fine();
            if (socket_fd >= 0)
                close(socket_fd);
        }
    }
}

// A file that cannot be read is still an existing file: the question comes,
// N keeps it, Y replaces it and its mode stays. A file the user may not write
// is not replaced behind its permission: as an ordinary user it is refused
// after the question; root may write any file, so root replaces it as root's
// own writes would.
TEST_P(e2e_file_safety, a_file_that_cannot_be_read_is_asked_about_and_one_that_may_not_be_written_is_kept)
{
    static const struct {
        const char* file;
        unsigned mode;
        const char* mode_text;
        const char* keys;
        const char* written;
        const char* refused;
    } cases[] = {
        {"loan.sch", 0200, "0200", "S", "Amortization schedule written to loan.sch", "Cannot open loan.sch"},
        {"loan.prf", 0200, "0200", "fw", "Profile written to loan.prf", "Couldn't open profile loan.prf"},
        {"loan.sch", 0444, "0444", "S", "Amortization schedule written to loan.sch", "Cannot open loan.sch"},
        {"loan.prf", 0444, "0444", "fw", "Profile written to loan.prf", "Couldn't open profile loan.prf"},
    };
    for (const identity& who : identities()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " of mode " + c.mode_text + ", as " + who.name);
            begin(who);
            make_file(c.file, "earlier contents", c.mode);
            std::string path = folder + "/" + c.file;
            // Whether the program's user may write the file: its owner's permission for
            // the ordinary user, and the outcome of trying it where that user is this one.
            bool may_write = (c.mode & 0200) != 0;
            if (!who.dropped) {
                int probe = ::open(path.c_str(), O_WRONLY);
                may_write = probe >= 0;
                if (probe >= 0)
                    close(probe);
            }
            ASSERT_NE(launch(), nullptr);
            bool schedule = c.file[5] == 's';
            if (schedule) {
                ASSERT_TRUE(type(schedule_keys));
            }
            for (char answer : {'n', 'y'}) {
                ASSERT_TRUE(type(c.keys));
                EXPECT_EQ(message(), c.file + std::string(question)) << screen();
                ASSERT_TRUE(type(std::string(1, answer)));
                if (answer == 'n' || !may_write) {
                    if (answer == 'y') {
                        EXPECT_EQ(message(), c.refused) << screen();
                    }
                    EXPECT_EQ(read_back(path), "earlier contents");
                } else {
                    EXPECT_EQ(message(), c.written) << screen();
                    std::string now = read_back(path);
                    EXPECT_EQ(schedule ? schedule_fault(now) : profile_fault(now), "");
                }
                EXPECT_EQ(mode_of(path), c.mode);
                EXPECT_EQ(names(), std::set<std::string>{c.file});
                if (!schedule) {
                    ASSERT_TRUE(type("\033"));
                }
            }
            expect_program_fine();
        }
    }
}

// A character device named as the file: the bytes are written into it only
// once all are there and the question is answered, and the node stays a
// device. A pseudo-terminal shows what reached it; under root a copy of
// /dev/null's node in the folder shows that the node is kept.
TEST_P(e2e_file_safety, a_character_device_is_written_into_and_never_replaced)
{
    for (const identity& who : identities()) {
        SCOPED_TRACE(std::string("as ") + who.name);
        begin(who);
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        std::string device = ptsname(master);
        int slave = ::open(device.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios raw{};
        ASSERT_EQ(tcgetattr(slave, &raw), 0);
        cfmakeraw(&raw); // the bytes as written, without "\n" becoming "\r\n"
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
        if (who.dropped) {
            ASSERT_EQ(chown(device.c_str(), who.uid, who.gid), 0);
        }
        // Everything that reached the terminal so far.
        auto received = [&](std::size_t wanted) {
            std::string got;
            char block[4096];
            while (got.size() < wanted) {
                pollfd p{master, POLLIN, 0};
                if (poll(&p, 1, E2E_TIMEOUT_MS) <= 0)
                    break;
                ssize_t n = read(master, block, sizeof block);
                if (n <= 0)
                    break;
                got.append(block, static_cast<std::size_t>(n));
            }
            return got;
        };

        make_file("loan.prf", profile_bytes(1000, 100, 12, device));
        ASSERT_NE(launch("true", {"loan.prf"}), nullptr);
        ASSERT_TRUE(type("s"));
        for (char answer : {'n', 'y'}) {
            ASSERT_TRUE(type("S"));
            EXPECT_EQ(message(), device + question) << screen();
            // Nothing reaches the device before the answer.
            pollfd p{master, POLLIN, 0};
            EXPECT_EQ(poll(&p, 1, 0), 0);
            ASSERT_TRUE(type(std::string(1, answer)));
        }
        EXPECT_EQ(message(), "Amortization schedule written to " + device) << screen();
        std::string schedule = saved_schedule();
        EXPECT_EQ(received(schedule.size()), schedule);
        ASSERT_TRUE(type("Qf"));
        ASSERT_TRUE(type("f" + device + "\r"));
        ASSERT_TRUE(type("wy"));
        EXPECT_EQ(message(), "Profile written to " + device) << screen();
        std::string record = received(388);
        EXPECT_EQ(profile_fault(record), "");
        EXPECT_EQ(record.substr(220, device.size() + 1), device + '\0');
        EXPECT_TRUE(S_ISCHR(entry_of(device).st_mode));
        expect_program_fine();
        close(slave);
        close(master);

        if (geteuid() != 0)
            continue; // only root makes device nodes
        begin(who);
        std::string node = folder + "/nul";
        ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
        hand_over("nul", 0666);
        make_file("loan.prf", profile_bytes(1000, 100, 12, "nul"));
        ASSERT_NE(launch("true", {"loan.prf"}), nullptr);
        ASSERT_TRUE(type("sSy"));
        EXPECT_EQ(message(), "Amortization schedule written to nul") << screen();
        ASSERT_TRUE(type("Qf"));
        ASSERT_TRUE(type("fnul\r"));
        ASSERT_TRUE(type("wy"));
        EXPECT_EQ(message(), "Profile written to nul") << screen();
        struct stat st = entry_of(node);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
        EXPECT_EQ(names(), (std::set<std::string>{"loan.prf", "nul"}));
        expect_program_fine();
    }
}

// The viewer gets a schedule name that starts with '+' or '-' as a path, so
// it never reads the name as a command or an option; other names unchanged.
TEST_P(e2e_file_safety, a_name_like_an_option_reaches_the_viewer_as_a_path)
{
    static const struct {
        const char* schedule;
        const char* argument;
        const char* variable; // the viewer's environment variable
    } cases[] = {
        {"+!touch X", "./+!touch X", "EDITOR"},
        {"-R", "./-R", "EDITOR"},
        {"--", "./--", "PAGER"},
        {"loan.sch", "loan.sch", "EDITOR"},
        {"sub/-x", "sub/-x", "EDITOR"},
    };
    for (const identity& who : identities()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.schedule) + " through " + c.variable + ", as " + who.name);
            begin(who);
            // The stand-in viewer writes down each argument it was given, one to a line.
            make_file("viewer.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > arguments\n", 0755);
            make_file("loan.prf", profile_bytes(1000, 100, 12, c.schedule));
            std::string viewer = folder + "/viewer.sh";
            env_extra = {std::string(c.variable) + "=" + viewer,
                         std::string(c.variable) == "PAGER" ? "EDITOR=" : "PAGER="};
            ASSERT_NE(launch("true", {"loan.prf"}), nullptr);
            ASSERT_TRUE(type("sv"));
            if (std::string(c.variable) == "PAGER") {
                EXPECT_NE(screen().find("[Strike any key to continue]"), std::string::npos) << screen();
                ASSERT_TRUE(type(" "));
            }
            EXPECT_NE(row(1).find("Amortization Schedule Menu"), std::string::npos) << screen();
            EXPECT_EQ(whole_file(folder + "/arguments"), c.argument + std::string("\n"));
            EXPECT_EQ(names(), (std::set<std::string>{"arguments", "loan.prf", "viewer.sh"}));
            expect_program_fine(normal_screen::after_outside_program);
        }
    }
}

// A written file's mode: a regular file's own permissions without set-id
// bits, and for a new name the usual 0666 less the umask. A symlink is
// followed as a shell's '>' follows it and stays a link: the regular file it
// names is replaced whole in its own folder, a link to nothing makes the file
// it names, and a device is written into.
TEST_P(e2e_file_safety, a_written_file_takes_its_mode_only_from_a_regular_file)
{
    static const struct {
        const char* file;
        const char* umask;
        const char* earlier; // "" none, "link:<target>" a symlink, else a file of that mode (octal)
        unsigned written_mode;
    } cases[] = {
        {"loan.sch", "077", "", 0600},
        {"loan.sch", "022", "", 0644},
        {"loan.sch", "077", "06755", 0755},
        {"loan.sch", "077", "0640", 0640},
        {"loan.prf", "077", "06755", 0755},
        {"loan.prf", "022", "", 0644},
        {"loan.sch", "077", "link:sub/target", 0640},
        {"loan.prf", "077", "link:sub/target", 0640},
        {"loan.sch", "077", "link:sub/missing", 0600},
        {"loan.prf", "022", "link:sub/missing", 0644},
        {"loan.sch", "077", "link:/dev/zero", 0},
        {"loan.prf", "077", "link:/dev/zero", 0},
    };
    for (const identity& who : identities()) {
        for (const auto& c : cases) {
            std::string earlier = c.earlier;
            SCOPED_TRACE(std::string(c.file) + " over \"" + earlier + "\" with umask " + c.umask + ", as " + who.name);
            begin(who);
            std::filesystem::create_directory(folder + "/sub");
            hand_over("sub");
            make_file("sub/target", "what the link points to", 0640);
            std::string link_to = earlier.compare(0, 5, "link:") == 0 ? earlier.substr(5) : "";
            if (!link_to.empty()) {
                make_symlink(c.file, link_to);
            } else if (!earlier.empty()) {
                make_file(c.file, "earlier contents", static_cast<unsigned>(std::stoul(earlier, nullptr, 8)));
            }
            ASSERT_NE(launch(std::string("umask ") + c.umask), nullptr);
            bool schedule = c.file[5] == 's';
            if (schedule) {
                ASSERT_TRUE(type(schedule_keys));
            }
            ASSERT_TRUE(type(schedule ? "S" : "fw"));
            if (!earlier.empty()) {
                EXPECT_EQ(message(), c.file + std::string(question)) << screen();
                ASSERT_TRUE(type("y"));
            }
            EXPECT_EQ(message(), schedule ? "Amortization schedule written to loan.sch" : "Profile written to loan.prf")
                << screen();
            std::string path = folder + "/" + c.file;
            if (!link_to.empty()) {
                EXPECT_TRUE(S_ISLNK(entry_of(path).st_mode));
                EXPECT_EQ(std::filesystem::read_symlink(path).string(), link_to);
                path = link_to[0] == '/' ? "" : folder + "/" + link_to;
            }
            if (!path.empty()) {
                EXPECT_TRUE(S_ISREG(entry_of(path).st_mode));
                EXPECT_EQ(mode_of(path), c.written_mode) << std::oct << mode_of(path);
                EXPECT_EQ(schedule ? whole_file(path) : profile_fault(whole_file(path)), schedule ? saved_schedule() : "");
            }
            if (link_to != "sub/target") {
                EXPECT_EQ(whole_file(folder + "/sub/target"), "what the link points to");
            }
            EXPECT_TRUE(S_ISCHR(entry_of("/dev/zero").st_mode));
            std::set<std::string> in_sub;
            for (const auto& e : std::filesystem::directory_iterator(folder + "/sub"))
                in_sub.insert(e.path().filename().string());
            EXPECT_EQ(in_sub, (link_to == "sub/missing" ? std::set<std::string>{"missing", "target"}
                                                        : std::set<std::string>{"target"}));
            EXPECT_EQ(names(), (std::set<std::string>{c.file, "sub"}));
            expect_program_fine();
        }
    }
}

// A colour file that never ends or never gives a byte does not hold up the
// start: only a regular file is read, and no further than 64 KiB.
TEST_P(e2e_file_safety, a_colour_file_that_never_ends_does_not_hold_up_the_start)
{
    std::string comments; // 62 KiB of comment lines
    while (comments.size() < 62 * 1024)
        comments += "; a comment line that only takes room in the colour file......\n";
    std::string padding = comments + comments.substr(0, 4 * 1024); // beyond 64 KiB
    static const struct {
        const char* kind;
        bool long_padding;
        const char* error;   // the message after the start, "" none
        int menu_item_bg;    // of the menu body cell at row 4, column 4
    } cases[] = {
        {"link to /dev/zero", false, "", 3},
        {"fifo", false, "", 3},
        {"regular", false, "TALLYMAR.INI error - Bad keyword: PURPLE", 3},
        {"regular", true, "", 1},
    };
    for (const identity& who : identities()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.kind) + (c.long_padding ? " past 64 KiB" : "") + ", as " + who.name);
            begin(who);
            std::string kind = c.kind;
            if (kind == "fifo")
                make_fifo("TALLYMAR.INI");
            else if (kind == "link to /dev/zero")
                make_symlink("TALLYMAR.INI", "/dev/zero");
            else
                make_file("TALLYMAR.INI", "menu_item_bg LIGHTBLUE\n" + (c.long_padding ? padding : comments) +
                                              "popup_bg PURPLE\n");
            ASSERT_NE(launch(), nullptr);
            EXPECT_EQ(message(), c.error) << screen();
            EXPECT_EQ(e2e_cell_at(session, 4, 4).pc_bg, c.menu_item_bg);
            expect_program_fine();
        }
    }
}

// While the overwrite question waits the schedule's rows are already written,
// into a file without a name in either staging: SIGTERM, SIGHUP or SIGKILL
// then leaves the earlier file and nothing beside it. The named fallback is
// seen at work through the program's open files.
TEST_P(e2e_file_safety, a_signal_at_the_overwrite_question_leaves_no_temporary_file)
{
    for (const identity& who : identities()) {
        for (staging where : {staging::unnamed, staging::named_fallback}) {
            for (int sig : {SIGTERM, SIGHUP, SIGKILL}) {
                SCOPED_TRACE(std::string(strsignal(sig)) + " with " + staging_name(where) + ", as " + who.name);
                begin(who);
                make_file("loan.sch", "earlier contents");
                ASSERT_NE(launch("true", {}, where), nullptr);
                ASSERT_TRUE(type(long_schedule_keys));
                ASSERT_TRUE(type("S"));
                ASSERT_EQ(message(), "loan.sch" + std::string(question)) << screen();
                EXPECT_EQ(names(), std::set<std::string>{"loan.sch"});
                // The rows wait in a file without a name: in the folder, or in the
                // system's temporary files where the folder has no unnamed files.
                std::vector<std::string> held = held_without_a_name();
                ASSERT_EQ(held.size(), 1u);
                EXPECT_EQ(held[0].compare(0, folder.size() + 2, folder + "/#") == 0, where == staging::unnamed)
                    << held[0];
                e2e_signal(session, sig);
                e2e_status st = e2e_wait_exit(session, E2E_TIMEOUT_MS);
                ASSERT_TRUE(st.ended) << screen();
                EXPECT_EQ(st.signal, sig);
                if (sig != SIGKILL)
                    expect_terminal_restored();
                EXPECT_EQ(names(), std::set<std::string>{"loan.sch"});
                EXPECT_EQ(whole_file(folder + "/loan.sch"), "earlier contents");
            }
        }
    }
}

// SIGKILL while a long schedule is written, whenever it lands before the
// question: the earlier file stays and no temporary file is left. (Only the
// link and the rename at the end, which no program can guard from SIGKILL,
// hold a temporary name.) The named fallback, and unnamed files that only their
// name under /proc may link, write the same schedule and profile as unnamed files.
TEST_P(e2e_file_safety, a_kill_while_a_schedule_is_written_leaves_the_old_file_in_either_staging)
{
    for (const identity& who : identities()) {
        for (staging where : {staging::unnamed, staging::linked_by_name, staging::named_fallback}) {
            SCOPED_TRACE(std::string(staging_name(where)) + ", as " + who.name);
            begin(who);
            ASSERT_NE(launch("umask 022", {}, where), nullptr);
            ASSERT_TRUE(type(std::string(schedule_keys) + "S"));
            EXPECT_EQ(message(), "Amortization schedule written to loan.sch") << screen();
            ASSERT_TRUE(type("Sy"));
            EXPECT_EQ(message(), "Amortization schedule written to loan.sch") << screen();
            EXPECT_EQ(whole_file(folder + "/loan.sch"), saved_schedule());
            EXPECT_EQ(mode_of(folder + "/loan.sch"), 0644u);
            ASSERT_TRUE(type("Qfw"));
            EXPECT_EQ(message(), "Profile written to loan.prf") << screen();
            EXPECT_EQ(profile_fault(whole_file(folder + "/loan.prf")), "");
            EXPECT_EQ(names(), (std::set<std::string>{"loan.prf", "loan.sch"}));
            expect_program_fine();

            for (useconds_t delay_us : {0u, 200u, 500u, 1000u, 2000u, 5000u}) {
                SCOPED_TRACE("killed after " + std::to_string(delay_us) + " us");
                begin(who);
                make_file("loan.sch", "earlier contents");
                ASSERT_NE(launch("true", {}, where), nullptr);
                ASSERT_TRUE(type(long_schedule_keys));
                e2e_type(session, "S");
                usleep(delay_us);
                e2e_signal(session, SIGKILL);
                e2e_status st = e2e_wait_exit(session, E2E_TIMEOUT_MS);
                ASSERT_TRUE(st.ended) << screen();
                EXPECT_EQ(st.signal, SIGKILL);
                EXPECT_EQ(names(), std::set<std::string>{"loan.sch"});
                EXPECT_EQ(whole_file(folder + "/loan.sch"), "earlier contents");
            }
        }
    }
}

// The command line's output where a script points it, as root and as an ordinary
// user: through a link to /proc/self/fd/1 made here (standard output a pipe or a
// file), one to /proc/self/fd/3 (a pipe), a FIFO with a reader, a process substitution, a link to a
// file or to nothing; each name stays what it was. A FIFO without a reader is
// refused at once with its cause.
TEST_P(e2e_file_safety, outputs_are_written_where_the_name_points_and_the_name_stays)
{
    const std::string run = "\"$P\" --schedule --loan=1000 --payment=100 --rate=12 ";
    static const struct {
        const char* what;
        const char* setup;
        std::string command;
        const char* link_to; // what "out" still links to; "" for no link, "fifo" for a FIFO
    } cases[] = {
        {"a link to /proc/self/fd/1, standard output a pipe", "ln -s /proc/self/fd/1 out",
         run + "--output=out | cat > got", "/proc/self/fd/1"},
        {"a link to /proc/self/fd/1, standard output a file", "ln -s /proc/self/fd/1 out",
         run + "--output=out > got", "/proc/self/fd/1"},
        {"a link to /proc/self/fd/3, a pipe", "ln -s /proc/self/fd/3 out",
         run + "--output=out 3>&1 | cat > got", "/proc/self/fd/3"},
        {"a FIFO with a reader", "true", run + "--output=out", "fifo"},
        {"a process substitution", "true", run + "--output=>(cat > got); s=$?; wait $!; exit $s", ""},
        {"standard output", "true", run + "--output=- | cat > got", ""},
        {"a link to a file in a folder", "mkdir sub && echo earlier > sub/file && ln -s sub/file out",
         run + "--output=out && mv sub/file got", "sub/file"},
        {"a link to nothing", "mkdir sub && ln -s sub/new out", run + "--output=out && mv sub/new got",
         "sub/new"},
    };
    const std::string schedule = saved_schedule();
    for (const identity& who : identities()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", as " + who.name);
            begin(who);
            // The FIFO's reader opens it before the program does, as a waiting reader would.
            int reader = -1;
            std::string link_to = c.link_to;
            if (link_to == "fifo") {
                make_fifo("out");
                reader = ::open((folder + "/out").c_str(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(reader, 0);
            }
            shell_run r = run_shell(std::string(c.setup) + " && " + c.command);
            if (reader >= 0) {
                // The writer has gone: what it wrote, then the end.
                std::string got;
                char block[4096];
                for (ssize_t n; (n = read(reader, block, sizeof block)) > 0;)
                    got.append(block, static_cast<std::size_t>(n));
                close(reader);
                write_file("got", got);
            }
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(whole_file(folder + "/got") == schedule) << whole_file(folder + "/got").substr(0, 200);
            std::set<std::string> expected{"got"};
            if (!link_to.empty())
                expected.insert("out");
            if (link_to.compare(0, 4, "sub/") == 0)
                expected.insert("sub");
            EXPECT_EQ(names(), expected);
            if (link_to == "fifo") {
                EXPECT_TRUE(S_ISFIFO(entry_of(folder + "/out").st_mode));
            } else if (!link_to.empty()) {
                EXPECT_TRUE(S_ISLNK(entry_of(folder + "/out").st_mode));
                EXPECT_EQ(std::filesystem::read_symlink(folder + "/out").string(), link_to);
            }
        }
        SCOPED_TRACE(std::string("a FIFO without a reader and /dev/null, as ") + who.name);
        begin(who);
        shell_run lonely = run_shell("mkfifo lonely && timeout 20 " + run + "--output=lonely");
        EXPECT_EQ(lonely.status, 1);
        EXPECT_EQ(lonely.err, "tallymar: cannot write 'lonely': No such device or address\n");
        EXPECT_LT(lonely.seconds, 3.0);
        EXPECT_TRUE(S_ISFIFO(entry_of(folder + "/lonely").st_mode));
        shell_run null = run_shell(run + "--output=/dev/null --format=json");
        EXPECT_EQ(null.status, 0) << null.err;
        struct stat device = entry_of("/dev/null");
        EXPECT_TRUE(S_ISCHR(device.st_mode));
        EXPECT_EQ(device.st_rdev, makedev(1, 3));
        EXPECT_EQ(names(), std::set<std::string>{"lonely"});
    }
}

// Root replacing another user's files, from the command line and from the menus:
// each new file is that user's and group's, with the old mode.
TEST_P(e2e_file_safety, a_file_root_replaces_keeps_its_owner_and_group)
{
    const identity root = identities()[0];
    if (root.uid != 0)
        return; // only root may give a file to another user
    const identity other = identities()[1];
    begin(root);
    as = other; // the files are handed over to the other user
    make_file("out.csv", "earlier\r\n", 0640);
    make_file("saved.prf", "earlier", 0604);
    make_file("loan.sch", "earlier\r\n", 0620);
    as = root;
    std::map<std::string, ino_t> before;
    for (const char* name : {"out.csv", "saved.prf", "loan.sch"})
        before[name] = entry_of(folder + "/" + name).st_ino;
    write_schedule_and_profile("csv", "out.csv");
    static const struct {
        const char* name;
        unsigned mode;
    } written[] = {{"out.csv", 0640}, {"saved.prf", 0604}, {"loan.sch", 0620}};
    for (const auto& w : written) {
        SCOPED_TRACE(w.name);
        struct stat st = entry_of(folder + "/" + w.name);
        EXPECT_EQ(st.st_uid, other.uid);
        EXPECT_EQ(st.st_gid, other.gid);
        EXPECT_EQ(st.st_mode & 07777, w.mode);
        EXPECT_NE(st.st_ino, before[w.name]); // a new file took the name
        EXPECT_NE(read_back(folder + "/" + w.name).substr(0, 7), "earlier");
    }
    EXPECT_EQ(profile_fault(read_back(folder + "/saved.prf")), "");
    EXPECT_EQ(read_back(folder + "/loan.sch"), saved_schedule());
}

// A file with other hard links, from the command line and from the menus, is
// written in place once the new content is whole: every link sees it.
TEST_P(e2e_file_safety, a_file_with_other_links_is_written_in_place)
{
    static const char* const files[] = {"out.json", "saved.prf", "loan.sch"};
    for (const identity& who : identities()) {
        SCOPED_TRACE(std::string("as ") + who.name);
        begin(who);
        std::map<std::string, ino_t> before;
        for (const char* name : files) {
            make_file(name, "earlier contents that are longer than a profile's record of 388 bytes " +
                                std::string(400, '.'),
                      0640);
            std::string other = folder + "/other." + name;
            ASSERT_EQ(link((folder + "/" + name).c_str(), other.c_str()), 0);
            before[name] = entry_of(other).st_ino;
        }
        write_schedule_and_profile("json", "out.json");
        for (const char* name : files) {
            SCOPED_TRACE(name);
            std::string path = folder + "/" + name;
            struct stat st = entry_of(path);
            EXPECT_EQ(st.st_ino, before[name]);
            EXPECT_EQ(st.st_nlink, 2u);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_TRUE(whole_file(path) == whole_file(folder + "/other." + name));
        }
        EXPECT_EQ(profile_fault(whole_file(folder + "/saved.prf")), "");
        EXPECT_EQ(whole_file(folder + "/loan.sch"), saved_schedule());
        EXPECT_EQ(whole_file(folder + "/out.json").rfind("{\"loan\":{", 0), 0u);
        EXPECT_EQ(names().size(), 6u);
    }
}
