// A loans file's schedules as SVG pictures, one file a loan in one folder,
// each written as the single --schedule --format=svg --output=FILE writes it.
#ifndef TALLYMAR_APP_LOAN_PICTURES_H
#define TALLYMAR_APP_LOAN_PICTURES_H

#include <cstdint>
#include <ctime>
#include <string_view>

#include "core/loan/loan_record.h"
#include "core/files/paths.h"

// Room for a picture's refusal: its path as shown, cut at 2000 bytes.
enum : int { PICTURE_MESSAGE_SIZE = 4096 };

// The pictures this run wrote, which a later loan may not replace, in memory
// that does not grow with them: a name is this run's when its bits are all set
// in the table and the folder's file of that name changed since the run began.
struct loan_pictures {
    const char* folder;
    // When the run began, by the coarse clock the file system stamps changes with.
    std::timespec began;
    static constexpr std::size_t table_words = 16384; // 2^20 bits
    std::uint64_t names[table_words];
};
// The pictures of a run that begins now, into folder.
void start_pictures(loan_pictures& pictures, const char* folder);

// Whether the id may name a file in the folder as it is: letters, digits,
// '.', '_' and '-', at most 64 bytes, not starting with '.' or '-'.
bool safe_picture_name(std::string_view id);

// Writes the loan's picture (rate its rate per payment, the loan checked) as
// <id>.svg when the id is safe, else as loan-<number>.svg; true with its path
// in file, false with the message and nothing written or replaced.
bool write_loan_picture(loan_pictures& pictures, std::string_view id, long number,
                        const loan_profile& loan, double rate, char (&file)[LONG_PATH_SIZE],
                        char (&message)[PICTURE_MESSAGE_SIZE]);

#endif
