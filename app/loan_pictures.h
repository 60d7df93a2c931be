// A loans file's schedules as SVG pictures, one file a loan in one folder,
// each written as the single --schedule --format=svg --output=FILE writes it.
#ifndef TALLYMAR_APP_LOAN_PICTURES_H
#define TALLYMAR_APP_LOAN_PICTURES_H

#include <string>
#include <string_view>
#include <unordered_set>

#include "core/loan/loan_record.h"
#include "core/files/paths.h"

// Room for a picture's refusal: its path as shown, cut at 2000 bytes.
enum : int { PICTURE_MESSAGE_SIZE = 4096 };

struct loan_pictures {
    const char* folder;
    // The names of the pictures this run wrote, which a later loan may not replace.
    std::unordered_set<std::string> written;
};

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
