// Each loan's picture through the single run's target and sink, so that a
// refused loan leaves its file, or its lack of one, as it was.
#include "app/loan_pictures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/batch_messages.h"
#include "app/batch_mode.h"
#include "app/batch_output.h"
#include "core/loan/loan_schedule.h"
#include "core/chart/svg_sink.h"
#include "core/loan/validation.h"

namespace {

constexpr std::size_t id_name_limit = 64;

bool name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '_' || c == '-';
}

// The picture's path in the folder; false when it would be longer than a path may be.
bool picture_path(const char* folder, std::string_view id, long number,
                  char (&file)[LONG_PATH_SIZE])
{
    std::size_t length = std::strlen(folder);
    const char* between = length > 0 && folder[length - 1] == '/' ? "" : "/";
    int n = safe_picture_name(id)
                ? std::snprintf(file, sizeof file, "%s%s%.*s.svg", folder, between,
                                static_cast<int>(id.size()), id.data())
                : std::snprintf(file, sizeof file, "%s%sloan-%ld.svg", folder, between, number);
    return n >= 0 && static_cast<std::size_t>(n) < sizeof file;
}

// The picture into out, as run_schedule writes it; false with the run's message.
bool draw_picture(const loan_profile& loan, double rate, batch_output& out,
                  char (&message)[PICTURE_MESSAGE_SIZE])
{
    closing_check check{&loan, rate};
    out.hold_until(run_closes, &check, true);
    svg_schedule svg{out.stream(), &loan, rate, {}, {}, {}, 0, 0};
    schedule_sink sink = svg_sink(svg);
    schedule_result run = run_loan_schedule(loan, rate, &sink);
    if (run.problem != loan_problem::none) {
        out.refuse();
        std::snprintf(message, sizeof message, "%s", problem_text(run.problem));
        return false;
    }
    out.allow();
    return true;
}

bool cannot_write(const char* file, int error, char (&message)[PICTURE_MESSAGE_SIZE])
{
    std::snprintf(message, sizeof message, "cannot write '%.2000s': %s", shown(file),
                  std::strerror(error != 0 ? error : EIO));
    return false;
}

} // namespace

bool safe_picture_name(std::string_view id)
{
    if (id.empty() || id.size() > id_name_limit || id.front() == '.' || id.front() == '-')
        return false;
    for (char c : id)
        if (!name_character(c))
            return false;
    return true;
}

bool write_loan_picture(loan_pictures& pictures, std::string_view id, long number,
                        const loan_profile& loan, double rate, char (&file)[LONG_PATH_SIZE],
                        char (&message)[PICTURE_MESSAGE_SIZE])
{
    if (!picture_path(pictures.folder, id, number, file)) {
        std::snprintf(message, sizeof message, "cannot write the picture of loan %ld: %s", number,
                      std::strerror(ENAMETOOLONG));
        return false;
    }
    std::string name(file);
    if (pictures.written.contains(name)) {
        std::snprintf(message, sizeof message, "an earlier loan's picture is '%.2000s'",
                      shown(file));
        return false;
    }
    batch_output out;
    if (!out.open(file))
        return cannot_write(file, out.error(), message);
    if (!draw_picture(loan, rate, out, message))
        return false;
    if (!out.commit())
        return cannot_write(file, out.error(), message);
    pictures.written.insert(std::move(name));
    return true;
}
