// The 388-byte profile record that keeps a loan between runs: packed field by
// field, little-endian, and checked before a loan is taken from it.
#ifndef TALLYMAR_CORE_PROFILE_CODEC_H
#define TALLYMAR_CORE_PROFILE_CODEC_H

#include "core/loan/loan_record.h"

enum : int { PROFILE_RECORD_SIZE = 388 };

struct profile_record {
    unsigned char bytes[PROFILE_RECORD_SIZE];
};

// Why a record was refused.
enum class record_problem {
    none,
    wrong_marks,            // not a profile at all
    text_not_terminated,
    date_outside_tables,
    number_not_finite,
    interval_not_positive,
};

void pack_profile(const loan_profile& loan, profile_record& record);
// Checks the bytes and, when they hold a usable loan, copies them into loan;
// loan is untouched otherwise.
record_problem unpack_profile(const profile_record& record, loan_profile& loan);

#endif
