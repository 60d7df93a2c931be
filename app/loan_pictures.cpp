// Each loan's picture through the single run's target and sink, so that a
// refused loan leaves its file, or its lack of one, as it was.
#include "app/loan_pictures.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <time.h>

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

// The name's bits in the table: three of a 64-bit FNV-1a hash, as double hashing makes them.
struct name_bits {
    std::size_t at[3];
};
name_bits bits_of(const char* file)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char* c = file; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    constexpr std::uint64_t bits = loan_pictures::table_words * 64;
    std::uint64_t step = (hash >> 32) | 1;
    name_bits b{};
    for (std::uint64_t i = 0; i < 3; ++i)
        b.at[i] = static_cast<std::size_t>((hash + i * step) % bits);
    return b;
}

bool bit_set(const loan_pictures& pictures, std::size_t bit)
{
    return (pictures.names[bit / 64] >> (bit % 64)) & 1u;
}

// Whether this run wrote the picture: its name's bits set, and the folder's file
// of the name changed since the run began (which an older file of it was not).
bool written_in_run(const loan_pictures& pictures, const char* file)
{
    name_bits b = bits_of(file);
    for (std::size_t bit : b.at)
        if (!bit_set(pictures, bit))
            return false;
    struct stat entry;
    if (stat(file, &entry) != 0)
        return false;
    const std::timespec& changed = entry.st_ctim;
    return changed.tv_sec > pictures.began.tv_sec ||
           (changed.tv_sec == pictures.began.tv_sec && changed.tv_nsec >= pictures.began.tv_nsec);
}

void note_written(loan_pictures& pictures, const char* file)
{
    for (std::size_t bit : bits_of(file).at)
        pictures.names[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

} // namespace

void start_pictures(loan_pictures& pictures, const char* folder)
{
    pictures.folder = folder;
    std::fill(std::begin(pictures.names), std::end(pictures.names), 0);
    clock_gettime(CLOCK_REALTIME_COARSE, &pictures.began);
}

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
    if (written_in_run(pictures, file)) {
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
    note_written(pictures, file);
    return true;
}
