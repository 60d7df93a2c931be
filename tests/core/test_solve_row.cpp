// Solve records: the cells copied whole as read write what the cells one by one write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/files/csv_reader.h"
#include "core/formats/solve_row.h"
#include "csv_text.h"

namespace {

// The bytes of the row's CSV record.
std::string csv_of(const solve_row& row)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&text, &size);
    static output_storage<1 << 16> storage;
    {
        output_buffer out(memory, storage.bytes);
        put_solve_csv(out, row);
        out.flush();
    }
    std::fclose(memory);
    std::string bytes(text, size);
    std::free(text);
    return bytes;
}

TEST(solve_row, cells_as_read_write_the_bytes_of_the_cells_one_by_one)
{
    std::string text = random_csv_text(20000, 300);
    char path[] = "/tmp/tallymar-solve-row.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unlink(path);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(fd, 0, SEEK_SET);
    csv_reader reader(fd);
    int copied = 0;
    for (csv_status status; (status = reader.next()) != csv_status::end;) {
        if (status != csv_status::record || reader.field_count() != reader.fields().size())
            continue;
        solve_row row{{}, reader.fields(), true, 1234.5, false, 0, "Payment Size = 1234.50"};
        std::string one_by_one = csv_of(row);
        row.cells_as_read = reader.as_read();
        if (row.cells_as_read.empty())
            continue;
        EXPECT_EQ(csv_of(row), one_by_one) << reader.line();
        ++copied;
    }
    close(fd);
    EXPECT_GT(copied, 300);
}

} // namespace
