// Checks of the files the program writes, read back byte for byte: the
// 388-byte profile record and the schedule report. Each returns "" when the
// file is well formed, or what is wrong with it.
#ifndef TALLYMAR_TESTS_E2E_WRITTEN_FILES_H
#define TALLYMAR_TESTS_E2E_WRITTEN_FILES_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "profile_bytes.h"
#include "test_files.h"
#include <vector>

inline std::string whole_file(const std::string& path) { return read_whole_file(path); }

// Low byte first: the bytes 0x34 0x12 at offset 40 read as 0x1234. Both at and at + 1 must lie
// within the record, which profile_fault makes sure of by checking the size first.
inline unsigned record_u16(const std::string& r, std::size_t at)
{
    // Through unsigned char, since a plain char of 0x80 or more may be negative and would set all
    // the higher bits.
    return static_cast<unsigned char>(r[at]) | static_cast<unsigned>(static_cast<unsigned char>(r[at + 1])) << 8;
}

// Puts the eight bytes together lowest first, the reverse of put_le_double, so the result does not
// depend on the byte order of the machine running the test.
inline double record_double(const std::string& r, std::size_t at)
{
    uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(r[at + i])) << (8 * i);
    double d;
    // memcpy moves the bit pattern over unchanged; a cast would convert the integer's value
    // instead.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The record's size and marks, its version text, and every text field terminated within its width.
inline std::string profile_fault(const std::string& r)
{
    // Must come first: the checks below read at fixed offsets up to byte 387.
    if (r.size() != 388)
        return "a profile of " + std::to_string(r.size()) + " bytes";
    if (record_u16(r, 40) != 0x1234 || record_u16(r, 386) != 0x5678)
        return "a profile without its marks";
    // The length 17 counts the 16 characters of text and the zero after them. From there to byte
    // 39 there may be only zeros; the search stops at byte 40 at the latest, since the mark just
    // checked starts there with 0x34.
    if (r.compare(0, 17, std::string("Tallymar v2.4c3 \0", 17)) != 0 ||
        r.find_first_not_of('\0', 17) < 40)
        return "a profile whose version text is not the program's";
    static const struct {
        std::size_t at, width;
        const char* name;
    } texts[] = {{124, 82, "interval text"}, {210, 10, "start date"}, {220, 82, "schedule file name"},
                 {302, 82, "loan name"}};
    // The first zero must fall inside the field: for the interval text, at 124 to 205. A zero at
    // 124 is an empty text and passes; no zero at all gives npos, which also counts as too late.
    for (const auto& t : texts)
        if (r.find('\0', t.at) >= t.at + t.width)
            return std::string("a profile whose ") + t.name + " has no end";
    // Bytes 114 to 122 must be zero; byte 123 belongs to the next field and may hold anything.
    if (r.find_first_not_of('\0', 114) < 123)
        return "a profile with bytes in its unused field";
    return "";
}

namespace written_files_detail {

// The numbers of a text, in order.
inline std::vector<double> numbers_in(const char* text)
{
    std::vector<double> out;
    const char* p = text;
    // strtod skips leading blanks and also reads words such as "inf" and "nan", so a result counts
    // only when p itself stands on a sign, a point or a digit. A comma ends a number: "1,000.00"
    // would give 1 and 0.
    while (*p) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end != p && (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9'))) {
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

inline bool starts_with(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The payment number of a regular row (its first five characters), or 0.
inline int payment_number(const std::string& line)
{
    // Callers read a row's figures from column 13 on, so a line must reach past it to be a row.
    if (line.size() < 14)
        return 0;
    std::string head = line.substr(0, 5);
    std::size_t first = head.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    // Digits must run unbroken to the end of the column: "   12" is payment 12, while "12   " and
    // "1 2  " give 0.
    for (std::size_t i = first; i < 5; ++i)
        if (head[i] < '0' || head[i] > '9')
            return 0;
    return std::atoi(head.c_str() + first);
}

} // namespace written_files_detail

// The schedule report: CR LF line ends, pages numbered from 1 each after a page
// feed, payment rows numbered from 1 whose money adds up (each payment is its
// principal plus its interest, the running totals grow by them, the balance is
// the loan less the principal paid), a last balance of 0.00 with the whole
// loan paid, and a payout summary that agrees with the rows.
inline std::string schedule_fault(const std::string& text)
{
    using namespace written_files_detail;
    // With a line feed known to be the last byte, the find in the loop below cannot fail.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        return "a schedule that does not end with CR LF";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        // An empty line ended by a bare line feed is caught here too, as the byte before it is the
        // previous line's feed. So end - 1 is never less than at, and the length below cannot
        // wrap.
        if (end == 0 || text[end - 1] != '\r')
            return "a line end without its carriage return at byte " + std::to_string(end);
        std::string line = text.substr(at, end - 1 - at);
        if (line.find('\r') != std::string::npos)
            return "a carriage return inside a line: " + line;
        lines.push_back(line);
        at = end + 1;
    }
    // NAN stands for "no header read yet".
    double loan_size = NAN;
    int pages = 0, regular_rows = 0;
    double paid = 0, interest_paid = 0, balance = NAN;
    std::string last_row;
    std::vector<double> summary;
    // Each printed figure is rounded to the cent; sums of three of them may be off by 1.5 cents.
    const double cents = 0.0151;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // The feed is taken off before any column is looked at, so the columns below count from
        // the first printed character.
        bool feed = !line.empty() && line[0] == '\f';
        if (feed)
            line.erase(0, 1);
        if (line.find('\f') != std::string::npos)
            return "a page feed inside a line: " + line;
        // 71 blanks, then "Page"; the size test keeps the number's column, 76, within the text or
        // on its terminator.
        bool page_line = line.size() > 75 && line.compare(71, 4, "Page") == 0 &&
                         line.find_first_not_of(' ') == 71;
        // The summary has no page header, so it is known by looking three lines ahead: two empty
        // lines, a rule and the title.
        bool summary_start = line.empty() && i + 3 < lines.size() && lines[i + 1].empty() &&
                             starts_with(lines[i + 2], "---") && lines[i + 3] == "Payout Summary";
        if (feed && !page_line && !summary_start)
            return "a page feed before neither a page header nor the summary: " + line;
        if (page_line) {
            // Only the first page goes without a feed: a feed with pages at 0 is a fault, and so
            // is none with pages at 1.
            if ((pages == 0) == feed)
                return "page " + std::to_string(pages + 1) + (feed ? " after" : " without") +
                       " a page feed";
            int number = std::atoi(line.c_str() + 76);
            // Page numbers stop at 32767: the page after page 32767 must show 32767 again.
            if (number != (pages < 32767 ? pages + 1 : 32767))
                return "page " + std::to_string(number) + " after page " + std::to_string(pages);
            ++pages;
            continue;
        }
        if (starts_with(line, "         L =")) {
            // The first number after the label is the loan size; every header must repeat it
            // exactly.
            std::vector<double> v = numbers_in(line.c_str() + 12);
            if (v.empty())
                return "a header without the loan size: " + line;
            if (std::isnan(loan_size))
                loan_size = v[0];
            else if (v[0] != loan_size)
                return "pages with different loan sizes";
            continue;
        }
        // Figures are gathered in the order printed, which the checks at the end rely on:
        // payments, principal, cost, interest.
        if (starts_with(line, "# Payments:") || starts_with(line, "Total Cost:")) {
            for (double v : numbers_in(line.c_str()))
                summary.push_back(v);
            continue;
        }
        // Without a loan size the tolerance would be NAN, and every comparison with it false, so
        // wrong rows would pass.
        if (std::isnan(loan_size) && (payment_number(line) || starts_with(line, "*    ")))
            return "a payment row before the first header";
        // The second term allows for floating-point error, growing with the loan and the row
        // count: a loan of 1e9 at row 1000 adds 0.001.
        double tolerance = cents + std::fabs(loan_size) * 1e-15 * (regular_rows + 1);
        if (starts_with(line, "*    ")) {
            std::vector<double> v = numbers_in(line.c_str() + 13);
            // Payment, principal and new balance; the first two are equal as no interest is paid.
            // With 500.00 owed, a payment of 100.00 must leave 400.00.
            if (v.size() != 3 || v[0] != v[1] || v[0] < 0)
                return "an additional payment row that does not read as one: " + line;
            if (std::fabs(balance - v[0] - v[2]) > tolerance)
                return "an additional payment that does not lower the balance by its amount: " + line;
            balance = v[2];
            paid = loan_size - balance;
            last_row = line;
            // regular_rows stays as it is, so the next regular row carries on the numbering
            // without a gap.
            continue;
        }
        int number = payment_number(line);
        if (number == 0)
            continue;
        if (number != regular_rows + 1)
            return "payment " + std::to_string(number) + " after payment " + std::to_string(regular_rows);
        ++regular_rows;
        // Payment, principal, interest, principal paid, interest paid, balance. On a loan of
        // 1000.00, a first row of 100.00 90.00 10.00 90.00 10.00 910.00 passes every check below.
        std::vector<double> v = numbers_in(line.c_str() + 13);
        if (v.size() != 6)
            return "a payment row with " + std::to_string(v.size()) + " figures: " + line;
        double payment = v[0], principal = v[1], interest = v[2];
        if (std::fabs(payment - principal - interest) > cents)
            return "a payment that is not its principal plus its interest: " + line;
        // After an additional payment the principal paid so far is worked out from the balance: one rounding more.
        if (std::fabs(paid + principal - v[3]) > tolerance + 0.005)
            return "principal paid that does not grow by the row's principal: " + line;
        if (std::fabs(interest_paid + interest - v[4]) > tolerance)
            return "interest paid that does not grow by the row's interest: " + line;
        if (std::fabs(loan_size - v[3] - v[5]) > tolerance)
            return "a balance that is not the loan less the principal paid: " + line;
        // The printed totals are carried on, not sums made here, so rounding does not pile up from
        // row to row.
        paid = v[3];
        interest_paid = v[4];
        balance = v[5];
        last_row = line;
    }
    // A schedule of additional payments alone has rows too, seen by last_row being set.
    if (pages == 0 || regular_rows + (last_row.empty() ? 0 : 1) == 0)
        return "a schedule without pages or rows";
    // The last figure is compared as text, so "-0.00" is refused although it equals zero as a
    // number.
    std::size_t cut = last_row.find_last_not_of(' ');
    std::size_t start = last_row.find_last_of(' ', cut);
    if (last_row.substr(start + 1, cut - start) != "0.00")
        return "a last balance that is not 0.00: " + last_row;
    double tolerance = 0.01 + std::fabs(loan_size) * 1e-15 * (regular_rows + 1);
    if (std::fabs(paid - loan_size) > tolerance)
        return "principal paid of " + std::to_string(paid) + " for a loan of " + std::to_string(loan_size);
    if (summary.size() != 4)
        return "a payout summary with " + std::to_string(summary.size()) + " figures";
    // Additional payments are not in the summary's count of payments.
    if (summary[0] != regular_rows)
        return "a summary of " + std::to_string(summary[0]) + " payments for " +
               std::to_string(regular_rows) + " payment rows";
    if (std::fabs(summary[1] - loan_size) > tolerance)
        return "a summary whose total principal is not the loan";
    if (std::fabs(summary[3] - interest_paid) > tolerance)
        return "a summary whose total interest is not the interest paid";
    if (std::fabs(summary[2] - summary[1] - summary[3]) > cents)
        return "a summary whose total cost is not principal plus interest";
    return "";
}

#endif
