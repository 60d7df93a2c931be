// The loans file's header: a CSV record naming some of the loan values,
// without their options' dashes, and an id, each once and in any order.
#ifndef TALLYMAR_CORE_LOANS_FILE_H
#define TALLYMAR_CORE_LOANS_FILE_H

#include <cstddef>
#include <span>
#include <string_view>

// The id and the values a loan can have: more columns than that name one twice.
inline constexpr std::size_t loans_column_limit = 16;

struct loans_header {
    std::size_t count;
    // Each column's place among the names the header may use; the id's is id_column.
    std::size_t columns[loans_column_limit];
    std::size_t id_at; // the id column's place; count when there is none
    bool has_id() const { return id_at < count; }
};
inline constexpr std::size_t id_column = static_cast<std::size_t>(-1);

enum class header_problem { none, unknown_column, repeated_column, unnamed_column };

struct header_check {
    header_problem problem;
    std::size_t at; // the field it concerns
};
// The header record's names as columns: "id", or one of known (at most
// loans_column_limit - 1 of them).
header_check read_loans_header(std::span<const std::string_view> names,
                               std::span<const std::string_view> known, loans_header& header);

#endif
