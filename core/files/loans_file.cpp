// The loans file's header read against the names its columns may have.
#include "core/files/loans_file.h"

#include <algorithm>

header_check read_loans_header(std::span<const std::string_view> names,
                               std::span<const std::string_view> known, loans_header& header)
{
    // One name is the id's: the others fill the rest of a record's places.
    known = known.first(std::min(known.size(), loans_column_limit - 1));
    header.count = 0;
    header.id_at = 0;
    bool seen_id = false;
    bool seen[loans_column_limit] = {};
    for (std::size_t at = 0; at < names.size(); ++at) {
        if (names[at].empty())
            return {header_problem::unnamed_column, at};
        std::size_t found = 0;
        while (found < known.size() && known[found] != names[at])
            ++found;
        bool id = names[at] == "id";
        if (!id && found == known.size())
            return {header_problem::unknown_column, at};
        if (id ? seen_id : seen[found])
            return {header_problem::repeated_column, at};
        if (id) {
            seen_id = true;
            header.id_at = header.count;
        } else {
            seen[found] = true;
        }
        header.columns[header.count++] = id ? id_column : found;
    }
    if (!seen_id)
        header.id_at = header.count;
    return {header_problem::none, 0};
}
