// A stream over a descriptor: the first failure's cause kept, and bytes held
// back until they may go, the decider asked only when they must go first.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "core/files/descriptor_stream.h"

namespace {

// A pipe whose reading end collects what the stream let out.
struct pipe_pair {
    int read_end = -1;
    int write_end = -1;
    pipe_pair()
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        read_end = fds[0];
        write_end = fds[1];
        fcntl(read_end, F_SETFL, O_NONBLOCK);
    }
    ~pipe_pair()
    {
        close(read_end);
        if (write_end >= 0)
            close(write_end);
    }
    std::string received()
    {
        std::string got;
        char block[4096];
        for (ssize_t n; (n = read(read_end, block, sizeof block)) > 0;)
            got.append(block, static_cast<std::size_t>(n));
        return got;
    }
};

struct decider {
    bool answer;
    int asked = 0;
};

bool decide(void* context)
{
    auto& d = *static_cast<decider*>(context);
    ++d.asked;
    return d.answer;
}

TEST(descriptor_stream, held_bytes_wait_for_the_verdict)
{
    for (bool allowed : {true, false}) {
        pipe_pair p;
        descriptor_stream s;
        ASSERT_TRUE(s.open(p.write_end, false));
        char held[4096];
        decider d{true};
        s.hold(held, sizeof held, decide, &d);
        std::fputs("small", s.stream());
        std::fflush(s.stream()); // the buffer must go out now: the decider says yes
        EXPECT_EQ(d.asked, 1);
        EXPECT_EQ(p.received(), "small");
        // Decided once: later bytes go as they come.
        std::fputs(" more", s.stream());
        if (!allowed)
            s.drop();
        EXPECT_TRUE(s.close());
        EXPECT_EQ(d.asked, 1);
        EXPECT_EQ(p.received(), allowed ? " more" : "");
    }
}

TEST(descriptor_stream, a_refusal_drops_every_byte_and_release_lets_them_go_unasked)
{
    pipe_pair p;
    char held[4096];
    const std::string more_than_held(6000, 'r');
    decider no{false};
    {
        descriptor_stream s;
        ASSERT_TRUE(s.open(p.write_end, false));
        s.hold(held, sizeof held, decide, &no);
        std::fputs(more_than_held.c_str(), s.stream());
        std::fputs("and then some", s.stream());
        EXPECT_TRUE(s.close());
    }
    EXPECT_EQ(no.asked, 1);
    EXPECT_EQ(p.received(), "");
    decider unasked{false};
    descriptor_stream s;
    ASSERT_TRUE(s.open(p.write_end, false));
    s.hold(held, sizeof held, decide, &unasked);
    std::fputs("short", s.stream());
    s.release();
    std::fputs(more_than_held.c_str(), s.stream());
    EXPECT_TRUE(s.close());
    EXPECT_EQ(unasked.asked, 0);
    EXPECT_TRUE(p.received() == "short" + more_than_held);
}

TEST(descriptor_stream, the_first_failure_gives_the_cause)
{
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    descriptor_stream s;
    ASSERT_TRUE(s.open(full, true));
    std::fputs("anything", s.stream());
    EXPECT_FALSE(s.close());
    EXPECT_EQ(s.error(), ENOSPC);
    // Owned, the descriptor was closed with the stream.
    EXPECT_EQ(fcntl(full, F_GETFD), -1);

    pipe_pair p;
    close(p.read_end);
    p.read_end = open("/dev/null", O_RDONLY);
    descriptor_stream broken;
    ASSERT_TRUE(broken.open(p.write_end, false));
    std::signal(SIGPIPE, SIG_IGN);
    std::fputs("to nobody", broken.stream());
    EXPECT_FALSE(broken.close());
    EXPECT_EQ(broken.error(), EPIPE);
    std::signal(SIGPIPE, SIG_DFL);
}

} // namespace
