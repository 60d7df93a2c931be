// The stream's writes, each one whole or a recorded failure, through the gate.
#include "core/files/descriptor_stream.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

// Stdio calls this when the stream's buffer has to be emptied, so a held gate is settled here: the
// decider is asked once and its answer stands for later writes, with a missing decider counting as
// a refusal.
ssize_t descriptor_stream::write_out(void* cookie, const char* bytes, std::size_t size)
{
    auto& s = *static_cast<descriptor_stream*>(cookie);
    if (s.state == gate::held)
        s.state = s.decide && s.decide(s.decide_context) ? gate::open : gate::dropped;
    // Claiming the full size keeps stdio from seeing an error, so dropping bytes does not by
    // itself make close fail.
    if (s.state == gate::dropped)
        return static_cast<ssize_t>(size);
    // A write may take only part: if 60 of 100 bytes went, put is 60 and the next call sends the
    // other 40.
    for (std::size_t put = 0; put < size;) {
        ssize_t n = ::write(s.fd, bytes + put, size - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (s.first_error == 0)
                s.first_error = n < 0 ? errno : EIO;
            return -1;
        }
        put += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int descriptor_stream::close_out(void* cookie)
{
    auto& s = *static_cast<descriptor_stream*>(cookie);
    int result = 0;
    if (s.owned && s.fd >= 0 && ::close(s.fd) != 0) {
        if (s.first_error == 0)
            s.first_error = errno;
        result = -1;
    }
    s.fd = -1;
    return result;
}

bool descriptor_stream::open(int descriptor, bool own)
{
    // The earlier stream must be flushed while fd, owned and the gate are still its own.
    close();
    fd = descriptor;
    owned = own;
    state = gate::open;
    first_error = 0;
    cookie_io_functions_t io{nullptr, write_out, nullptr, close_out};
    file = fopencookie(this, "w", io);
    if (file)
        return true;
    first_error = errno;
    close_out(this);
    return false;
}

void descriptor_stream::hold(char* buffer, std::size_t size, bool (*decider)(void*),
                             void* context)
{
    if (file)
        setvbuf(file, size ? buffer : nullptr, size ? _IOFBF : _IONBF, size);
    state = gate::held;
    decide = decider;
    decide_context = context;
}

void descriptor_stream::release()
{
    if (state == gate::held)
        state = gate::open;
}

void descriptor_stream::drop() { state = gate::dropped; }

bool descriptor_stream::close()
{
    if (!file)
        return first_error == 0;
    // The flush inside fclose goes through write_out, so a gate still held is decided here.
    bool ok = std::fclose(file) == 0;
    file = nullptr;
    return ok && first_error == 0;
}
