// Every message of the command line goes out through here, whole, in one write.
#include "app/batch_messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/text/control_characters.h"

namespace {

// Builds one line from a format and its arguments and hands the exit status back, so that a caller
// can report and return in one statement. The report functions meet in put_line, report_write by
// way of report. report_write passes its name through shown, whose two static buffers take turns
// from call to call.
constexpr char program_name[] = "tallymar";

void put_line(const char* format, va_list args, const char* after)
{
    char line[2 * shown_text_size];
    int n = std::vsnprintf(line, sizeof line, format, args);
    if (n < 0)
        return;
    std::fprintf(stderr, "%s: %s\n%s", program_name, line, after);
    std::fflush(stderr);
}

} // namespace

const char* shown(std::string_view value)
{
    static char texts[2][shown_text_size];
    static int last = 0;
    last = 1 - last;
    char* out = texts[last];
    constexpr std::size_t size = shown_text_size;
    std::size_t put = 0;
    // Five bytes are an escape's four and the closing null: an ESC at put 0 fills out[0] to
    // out[3], and the null goes to out[4]. A value too long for the buffer is cut between escapes,
    // not inside one.
    while (!value.empty() && put + 5 < size) {
        std::size_t control = control_length(value);
        if (control == 0) {
            out[put++] = value.front();
            value.remove_prefix(1);
            continue;
        }
        for (std::size_t i = 0; i < control && put + 5 < size; ++i)
            put += static_cast<std::size_t>(std::snprintf(
                out + put, 5, "\\%03o", static_cast<unsigned char>(value[i])));
        value.remove_prefix(control);
    }
    out[put] = '\0';
    return out;
}

int report(int status, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    put_line(format, args, "");
    va_end(args);
    return status;
}

int report_usage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    put_line(format, args, "Try 'tallymar --help'.\n");
    va_end(args);
    return 2;
}

int report_write(const char* what, const char* name, int error)
{
    // strerror(0) would word a failure as success, so EIO stands in for an unset error.
    const char* cause = std::strerror(error != 0 ? error : EIO);
    if (!name)
        return report(1, "cannot write %sstandard output: %s", what, cause);
    return report(1, "cannot write %s'%s': %s", what, shown(name), cause);
}
