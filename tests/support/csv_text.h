// CSV text of the bytes that matter to splitting and quoting, the same on every run.
#ifndef TALLYMAR_TESTS_CSV_TEXT_H
#define TALLYMAR_TESTS_CSV_TEXT_H

#include <string>

// count bytes drawn from letters, digits, blanks, commas, quotes, CRs and LFs,
// then lines records of a loans file's plain cells.
inline std::string random_csv_text(int count, int lines)
{
    const char bytes[] = {'a', '1', ' ', ',', ',', '"', '\r', '\t', '.', '\n'};
    unsigned state = 20270104;
    std::string text;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        text += bytes[(state >> 16) % sizeof bytes];
    }
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i) + ",1000" + std::to_string(i % 7) + ", 9.5 ,360%\n";
    return text;
}

#endif
