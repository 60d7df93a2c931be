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

// The bytes of the row's record in the format put writes.
std::string record_of(const solve_row& row, void (*put)(output_buffer&, const solve_row&))
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&text, &size);
    static output_storage<1 << 16> storage;
    {
        output_buffer out(memory, storage.bytes);
        put(out, row);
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
        std::string one_by_one = record_of(row, put_solve_csv);
        row.cells_as_read = reader.as_read();
        if (row.cells_as_read.empty())
            continue;
        EXPECT_EQ(record_of(row, put_solve_csv), one_by_one) << reader.line();
        ++copied;
    }
    close(fd);
    EXPECT_GT(copied, 300);
}

TEST(solve_row, the_widest_record_fits_the_room_one_reservation_gives)
{
    // A loans line's whole 4,096 bytes in 16 cells, each byte one that JSON escapes to six,
    // 16 names of the longest an option has, the longest message and the widest figures.
    std::string cell_text(csv_reader::record_limit, '\x01');
    std::string name(16, '\x02');
    std::string message(255, '\x03');
    std::string_view cells[16];
    std::string_view names[16];
    for (std::size_t i = 0; i < 16; ++i) {
        cells[i] = std::string_view(cell_text).substr(i * 256, 256);
        names[i] = name;
    }
    for (double result : {-1.7976931348623157e308, 1e-300, 123456789.125}) {
        solve_row row{names, cells, true, result, true, 2147483647, message};
        for (auto put : {put_solve_csv, put_solve_json}) {
            std::string bytes = record_of(row, put);
            EXPECT_GT(bytes.size(), 4 * csv_reader::record_limit * (put == put_solve_json));
            EXPECT_LE(bytes.size(), output_buffer::record_room);
        }
    }
}

} // namespace
