// The loans file's header: the columns it names among those it may, and the
// id, once each, in any order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/loans_file.h"

namespace {

// Each set of names is read against this list, and the check and the header it fills are folded
// into one string, so a single comparison covers the problem, its position, the column order and
// the id. A column is held as an index into this list, or as id_column for the id, which the list
// leaves out. A refused header gives only its problem and position.
const std::string_view known[] = {"loan", "payment", "rate", "payments", "name"};

std::string header_outcome(const std::vector<std::string_view>& names)
{
    loans_header header{};
    header_check check = read_loans_header(names, known, header);
    switch (check.problem) {
    case header_problem::none:
        break;
    case header_problem::unknown_column:
        return "unknown " + std::to_string(check.at);
    case header_problem::repeated_column:
        return "twice " + std::to_string(check.at);
    case header_problem::unnamed_column:
        return "unnamed " + std::to_string(check.at);
    }
    std::string columns;
    // id_column is tested first because it does not index known: the names name, id give 4, then
    // id_column.
    for (std::size_t i = 0; i < header.count; ++i)
        columns += std::string(i ? "," : "") + (header.columns[i] == id_column
                                                     ? std::string("id")
                                                     : std::string(known[header.columns[i]]));
    return columns + (header.has_id() ? " id at " + std::to_string(header.id_at) : " no id");
}

} // namespace

TEST(loans_file, header_names_the_columns_once_each)
{
    // Positions count from 0, and a repeat is reported where it recurs: rate, loan, rate gives 2.
    const struct {
        std::vector<std::string_view> names;
        std::string outcome;
    } cases[] = {
        {{"loan", "rate", "payments"}, "loan,rate,payments no id"},
        {{"name", "id", "payment", "loan", "rate", "payments"},
         "name,id,payment,loan,rate,payments id at 1"},
        {{"start"}, "unknown 0"},
        {{"id"}, "id id at 0"},
        {{"loan", "rte"}, "unknown 1"},
        {{"Loan"}, "unknown 0"},
        {{" loan"}, "unknown 0"},
        {{"--loan"}, "unknown 0"},
        {{"result"}, "unknown 0"},
        {{"rate", "loan", "rate"}, "twice 2"},
        {{"id", "id"}, "twice 1"},
        {{"loan", ""}, "unnamed 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(header_outcome(c.names), c.outcome);
}
