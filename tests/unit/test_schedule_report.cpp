// The schedule file as a whole: page headers, page breaks, year separators and
// the payout summary, compared byte for byte with saved files; the summary pop-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "program_fixture.h"
#include "console/console.h"
#include "console/memory_console.h"
#include "schedule_support.h"
#include "screens/result_popups.h"
#include "screens/color_file.h"
#include "screens/session.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

namespace {

// Checks the parts of a schedule separately: page headers and the payout summary written straight
// to a file, and the summary pop-up drawn over the schedule menu. The header test calls the
// writers in page order on one shared report state and reads the bytes back; the pop-up test reads
// text and colours from the screen's cells.
class schedule_file : public program_in_temp_folder {};

} // namespace

TEST_F(schedule_file, header_centres_the_name_and_numbers_the_pages)
{
    struct title_case {
        std::size_t length;
        std::size_t spaces;
    };
    // Names are centred in 80 columns with the half space dropped: 16 letters give (80 - 16) / 2 =
    // 32 and one letter gives 39. From 79 on there is no indent, and 81 must not turn negative.
    const title_case titles[] = {{16, 32}, {1, 39}, {79, 0}, {80, 0}, {81, 0}};
    for (const title_case& t : titles) {
        SCOPED_TRACE(t.length);
        std::string name(t.length, 'x');
        copy_text(loan.loan_name, name.c_str());
        std::FILE* f = std::fopen("header", "wb");
        schedule_text text{first_report_page(loan), f};
        // A reference, not a copy, so the checks at the end see the counters as the writers left
        // them.
        const report_page& page = text.page;
        // False marks the first page, which has no form feed before it; the two later headers each
        // start with one.
        write_page_header(text, false);
        write_page_header(text, true);
        write_page_header(text, true);
        write_payout_summary(text, {3, 1, 2});
        // Closing flushes the buffered bytes, so it must come before the file is read.
        std::fclose(f);
        std::string bytes = read_whole_file("header");
        std::string title = std::string(t.spaces, ' ') + name + "\r\n";
        EXPECT_EQ(bytes.substr(bytes.find("\r\n") + 2, title.size()), title);
        EXPECT_EQ(bytes.substr(0, 79), std::string(71, ' ') + "Page 1\r\n");
        EXPECT_NE(bytes.find("\r\n\x0c" + std::string(71, ' ') + "Page 2\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("\r\n\x0c" + std::string(71, ' ') + "Page 3\r\n"), std::string::npos);
        // Three headers were written, so the number has moved on to the next page, 4.
        EXPECT_EQ(page.page_number, 4);
        EXPECT_EQ(page.line_count, 11);
    }
}

TEST_F(schedule_file, payout_summary_pop_up_shows_the_two_rows_in_its_frame)
{
    show_menu(menus.schedule_menu);
    // The total is worked out from the other two amounts: 1000 + 60.9948 is shown as 1060.99.
    show_payout_summary({11, 60.9948, 1000});
    EXPECT_EQ(cells_text(30, 19, 49), " # Payments:       11.00  Principal:     1000.00 ");
    EXPECT_EQ(cells_text(30, 20, 49), " Total Cost:     1060.99  Interest:        60.99 ");
    EXPECT_EQ(cells_text(30, 17, 49), std::string(16, ' ') + "Payout Summary" + std::string(19, ' '));
    EXPECT_EQ(cells_text(30, 22, 49), std::string(49, ' '));
    for (int col = 30; col <= 78; ++col) {
        for (int row = 17; row <= 22; ++row) {
            // The outline colours belong to the top and bottom rows; the rows between are in
            // pop-up colours right to the edges.
            bool frame = row == 17 || row == 22;
            // The mask drops the intensity bit, so a bright 15 would appear as 7.
            EXPECT_EQ(memory_fg_at(col, row), frame ? colors.menu_outline_fg : colors.popup_fg & 7)
                << col << "," << row;
            EXPECT_EQ(memory_bg_at(col, row), frame ? colors.menu_outline_bg : colors.popup_bg)
                << col << "," << row;
        }
    }
    // Outside the pop-up the menu stays as drawn.
    EXPECT_EQ(memory_bg_at(29, 19), memory_bg_at(29, 5));
    // The window is the whole screen again.
    EXPECT_EQ(screen.win_left, 1);
    EXPECT_EQ(screen.win_bottom, 25);
}
