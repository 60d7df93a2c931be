// Menu store and full-screen layout, read back from the in-memory screen.
#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "console/memory_console.h"
#include "test_support.h"
#include "toolkit/keyboard.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"
#include "toolkit/status_line.h"

namespace {

// An empty store with one menu of count items keyed 'A', 'B', ... in the default colours.
menu_id make_menu(int count, const char* title = "Test Menu")
{
    memory_reset();
    init_screen();
    menu_id id = create_menu(4, title, 0, 2, 0, 4, 0, 3);
    for (int i = 0; i < count; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "Item %d", i + 1);
        // Keys are given in lower case and drawn in upper case, so the first item shows as 'A -
        // Item 1'.
        add_menu_item(id, static_cast<key_code>('a' + i), label);
    }
    return id;
}

std::vector<int> drawn_rows()
{
    std::vector<int> rows;
    // An item is recognised by the blank and dash after its key, as in 'A - Item 1' with the key
    // in column 4. Rows 2 to 23 are the space between the title row and the two lines at the
    // bottom.
    for (int row = 2; row <= 23; ++row)
        if (memory_char_at(5, row) == ' ' && memory_char_at(6, row) == '-')
            rows.push_back(row);
    return rows;
}

struct spacing_case {
    int items;
    int first_row;
    int last_row;
    int step;
};

class menu_spacing : public ::testing::TestWithParam<spacing_case> {};

// Fewer items stand further apart: 5 items take rows 4, 7, 10, 13 and 16, and 6 items take every
// second row from 4 to 14. From 13 items on they are on adjacent rows, and 20 items end on row 23,
// the last one above the command line.
TEST_P(menu_spacing, items_are_spread_evenly_from_row_4)
{
    const spacing_case c = GetParam();
    show_menu(make_menu(c.items));
    std::vector<int> rows = drawn_rows();
    // The size has to be right before front and back are used, which are undefined on an empty
    // vector.
    ASSERT_EQ(static_cast<int>(rows.size()), c.items);
    EXPECT_EQ(rows.front(), c.first_row);
    EXPECT_EQ(rows.back(), c.last_row);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i] - rows[i - 1], c.step);
    EXPECT_EQ(cells_text(4, 4, 12), "A - Item 1  ");
}

INSTANTIATE_TEST_SUITE_P(layout, menu_spacing,
                         ::testing::Values(spacing_case{5, 4, 16, 3}, spacing_case{6, 4, 14, 2},
                                           spacing_case{13, 4, 16, 1}, spacing_case{17, 4, 20, 1},
                                           spacing_case{20, 4, 23, 1}));

TEST(menu_layout, frame_rows_title_and_colours)
{
    show_menu(make_menu(3, "Twenty Characters!!!"));
    // The title is centred in 80 columns: 20 characters leave 60, half of them in front, and the
    // text starts in column 30.
    EXPECT_EQ(cells_text(30, 1, 20), "Twenty Characters!!!");
    EXPECT_EQ(memory_char_at(29, 1), ' ');
    EXPECT_EQ(cells_text(1, 24, 17), "Command        : ");
    EXPECT_EQ(cells_text(1, 25, 17), "Prompt/Response: ");
    // The title row and the two bottom lines carry the outline colours 0 on 4 out to the last
    // column, while the rows between have the background 3. These and the border 2 are the values
    // make_menu passes to create_menu.
    for (int row : {1, 24, 25}) {
        EXPECT_EQ(memory_fg_at(80, row), 0);
        EXPECT_EQ(memory_bg_at(80, row), 4);
    }
    EXPECT_EQ(memory_bg_at(1, 2), 3);
    EXPECT_EQ(memory_bg_at(80, 23), 3);
    EXPECT_EQ(con_border(), 2);
    // Ids count from 0 after init_screen, so the first menu made is 0.
    EXPECT_EQ(current_menu, 0);
    // After the draw the cursor waits after the message line's label.
    EXPECT_EQ(screen.cursor_col, 18);
    EXPECT_EQ(screen.cursor_row, 25);
}

// A key of 0 makes a separator. It still counts in the spacing: three entries are 5 rows apart, on
// 4, 9 and 14, and row 9 stays blank.
TEST(menu_layout, separator_takes_a_row_and_draws_nothing)
{
    menu_id id = make_menu(0);
    add_menu_item(id, 'x', "First");
    add_menu_item(id, 0, "");
    add_menu_item(id, 'y', "Third");
    show_menu(id);
    EXPECT_EQ(cells_text(4, 4, 9), "X - First");
    EXPECT_EQ(row_text(9), std::string(80, ' '));
    EXPECT_EQ(cells_text(4, 14, 9), "Y - Third");
}

TEST(menu_layout, values_of_every_kind)
{
    menu_id id = make_menu(0);
    double amount = 12.5;
    int16_t lines = 55;
    float rate = 3.25f;
    char name[82] = "My Loan";
    char empty[82] = "";
    add_menu_item(id, 'a', "Amount", &amount);
    add_menu_item(id, 'b', "Lines", &lines);
    add_menu_item(id, 'c', "Rate", &rate);
    add_menu_item(id, 'd', "Name of Loan", name);
    add_menu_item(id, 'e', "Nothing", empty);
    menu_value odd(&amount);
    // Forces a kind that no constructor gives, to reach the branch that draws an error text in
    // place of the value.
    odd.kind = static_cast<value_kind>(9);
    add_menu_item(id, 'f', "Odd", odd);
    show_menu(id);
    int row = 4; // six items: two rows apart
    // Numbers fill columns 60 to 79 and column 80 stays blank, hence the final blank in the 21
    // characters read.
    EXPECT_EQ(cells_text(60, row, 21), "               12.50 ");
    EXPECT_EQ(cells_text(60, row + 2, 21), "                  55 ");
    EXPECT_EQ(cells_text(60, row + 4, 20), "                3.25");
    // Texts are right-aligned to column 79 too: 7 characters start in column 73.
    EXPECT_EQ(cells_text(73, row + 6, 8), "My Loan ");
    EXPECT_EQ(cells_text(25, row + 8, 56), std::string(56, ' '));
    EXPECT_EQ(cells_text(60, row + 10, 11), "Data Error!");
}

// A text value has columns 25 to 79, which is 55 characters. The first name fills them exactly,
// with a 'Z' to show that its end is not lost. The second has 60, so one column goes to the '<'
// mark and the last 54 characters follow, skipping the first 6. Two items stand on rows 4 and 11.
TEST(menu_layout, long_text_value_is_cut_on_the_left)
{
    menu_id id = make_menu(0);
    char fits[82];
    std::memset(fits, 'a', 55);
    fits[54] = 'Z';
    fits[55] = '\0';
    char too_long[82];
    for (int i = 0; i < 60; ++i)
        too_long[i] = static_cast<char>('0' + i % 10);
    too_long[60] = '\0';
    add_menu_item(id, 'n', "Name of Loan", fits);
    add_menu_item(id, 'm', "Name of Loan", too_long);
    show_menu(id);
    EXPECT_EQ(cells_text(25, 4, 55), std::string(fits));
    EXPECT_EQ(memory_char_at(80, 4), ' ');
    EXPECT_EQ(memory_char_at(25, 11), '<');
    EXPECT_EQ(cells_text(26, 11, 54), std::string(too_long + 6));
    EXPECT_EQ(memory_char_at(80, 11), ' ');
}

// The extra item leaves the stored count at 20, and the report is still on the message line after
// the menu has been drawn.
TEST(menu_layout, twenty_first_item_is_dropped_and_reported)
{
    menu_id id = make_menu(20);
    add_menu_item(id, 'z', "One too many");
    show_menu(id);
    EXPECT_EQ(menu_store[id].item_count, 20);
    EXPECT_EQ(message_text(), "Too many selections defined for available space");
    EXPECT_EQ(static_cast<int>(drawn_rows().size()), 20);
}

TEST(menu_store, an_item_answers_its_key_in_either_case_and_three_more_keys)
{
    menu_id id = make_menu(1); // "A - Item 1"
    add_item_key(id, 'a', 26); // keys are added by the item's key as drawn: 'a' names no item
    add_item_key(id, 'A', 27);
    add_item_key(id, 'A', 28);
    add_item_key(id, 'A', 29);
    add_item_key(id, 'A', 30); // an item holds four keys: its own and three more
    show_menu(id);
    struct key_case {
        int key;
        bool chooses;
    };
    const key_case cases[] = {{'A', true}, {'a', true}, {27, true}, {28, true},
                              {29, true},  {26, false}, {30, false}};
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.key);
        // The menu is not rebuilt between cases, so an earlier refusal has to be wiped here and
        // the beeps are compared with the count taken before the keys.
        clear_message_line();
        int tones = memory_tone_count();
        // A key that chooses nothing is answered, and the next one, 'A', chooses the item.
        memory_push_key(c.key);
        memory_push_key('A');
        EXPECT_EQ(get_menu_selection(id), 'A');
        // The 'A' queued second tells the cases apart: a key that chooses returns at once and
        // leaves it waiting, while a refused key costs a beep and the selection goes on to read
        // it.
        EXPECT_EQ(memory_keys_left(), c.chooses ? 1u : 0u);
        EXPECT_EQ(message_text(), c.chooses ? "" : "Invalid menu selection - Again, please?");
        EXPECT_EQ(memory_tone_count(), tones + (c.chooses ? 0 : 1));
        // Empties the queue, or the next case would be answered by this one's leftover 'A'.
        while (memory_keys_left() > 0)
            read_key();
    }
}

TEST(menu_store, a_title_changes_on_the_screen_only_for_the_menu_shown)
{
    menu_id id = make_menu(0);
    menu_id other = create_menu(4, "Other", 0, 0, 0, 4, 0, 3);
    show_menu(id);
    set_menu_title(other, "Not shown yet");
    EXPECT_EQ(row_text(1).find("Not shown yet"), std::string::npos);
    set_menu_title(id, "Changed");
    // The new title is centred anew: 7 characters leave 73, and half of that rounded down gives
    // column 36.
    EXPECT_EQ(cells_text(36, 1, 7), "Changed");
}

// make_menu resets the store and makes the first menu, so the loop starts at 2. Each menu is shown
// right after it is made, since its title on row 1 is the proof that it exists.
TEST(menu_store, sixteen_menus_and_no_more)
{
    make_menu(0, "Menu 1");
    for (int i = 2; i <= MAX_MENUS; ++i) {
        std::string title = "Menu " + std::to_string(i);
        show_menu(create_menu(4, title.c_str(), 0, 0, 0, 4, 0, 3));
        EXPECT_NE(row_text(1).find(title), std::string::npos) << row_text(1);
    }
    // The seventeenth is not made: showing it leaves the screen as it was.
    show_menu(create_menu(4, "Seventeenth", 0, 0, 0, 4, 0, 3));
    // The number is written out here, so a change of MAX_MENUS has to be followed in this text.
    EXPECT_NE(row_text(1).find("Menu 16"), std::string::npos) << row_text(1);
}

TEST(menu_store, item_value_redrawn_in_place)
{
    menu_id id = make_menu(0);
    double amount = 1;
    add_menu_item(id, 'a', "Amount", &amount);
    add_menu_item(id, 'b', "Other");
    show_menu(id);
    amount = 2500.126;
    put_menu_item_data(id, 'A', &amount);
    // Rounded to two decimals, 2500.126 shows as 2500.13.
    EXPECT_EQ(cells_text(60, 4, 20), "             2500.13");
    EXPECT_EQ(memory_bg_at(70, 4), 3);
    // An empty value blanks the field, including column 80.
    put_menu_item_data(id, 'A', {});
    EXPECT_EQ(cells_text(60, 4, 21), std::string(21, ' '));
    // No item has this key, so the screen's values stay and the message line reports it, still in
    // the outline colours.
    put_menu_item_data(id, 'Z', {});
    EXPECT_EQ(message_text(), "put_menu_item_data: non-existant select key");
    EXPECT_EQ(memory_bg_at(18, 25), 4);
}

} // namespace
