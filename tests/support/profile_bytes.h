// A 388-byte profile record put together byte by byte, the way a reader of the
// format would, with no part of the program's own codec in it.
#ifndef TALLYMAR_TESTS_PROFILE_BYTES_H
#define TALLYMAR_TESTS_PROFILE_BYTES_H

#include <cstdint>
#include <cstring>
#include <string>

inline void put_bytes(std::string& record, std::size_t at, const std::string& bytes)
{
    record.replace(at, bytes.size(), bytes);
}

inline void put_le16(std::string& record, std::size_t at, unsigned value)
{
    record[at] = static_cast<char>(value & 0xff);
    record[at + 1] = static_cast<char>(value >> 8 & 0xff);
}

inline void put_le64(std::string& record, std::size_t at, uint64_t bits)
{
    for (std::size_t i = 0; i < 8; ++i)
        record[at + i] = static_cast<char>(bits >> (8 * i) & 0xff);
}

inline void put_le_double(std::string& record, std::size_t at, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_le64(record, at, bits);
}

// The start-up loan's record, with L, P and I and the schedule file name given.
inline std::string profile_bytes(double loan_size = 0, double payment_size = 0,
                                  double interest_rate = 0,
                                  const std::string& schedule_file = "loan.sch")
{
    std::string r(388, '\0');
    put_bytes(r, 0, "Tallymar v2.4c3 ");
    put_le16(r, 40, 0x1234);
    put_le_double(r, 42, loan_size);
    put_le_double(r, 50, payment_size);
    put_le_double(r, 58, interest_rate);
    put_le_double(r, 66, 12); // C
    put_le_double(r, 106, 1); // one month between payments
    r[123] = 'M';
    put_bytes(r, 124, "1.00 Months");
    put_le16(r, 208, 23); // "93"
    put_bytes(r, 210, "Jan 93");
    put_bytes(r, 220, schedule_file);
    put_bytes(r, 302, "No Name Assigned");
    put_le16(r, 384, 55);
    put_le16(r, 386, 0x5678);
    return r;
}

#endif
