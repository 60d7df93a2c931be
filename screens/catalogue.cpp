// The nine menus, built once at start from their command tables.
#include "screens/catalogue.h"

#include "console/console.h"
#include "core/text/fixed_text.h"
#include "core/files/paths.h"
#include "screens/menus.h"
#include "screens/session.h"
#include "toolkit/keyboard.h"

// Turns the catalogue's command tables into menus and keeps the profile's name in their titles.
// build_menus stores each new id twice: through the screen's own id pointer, and in menus_by_name
// at the screen's catalogue place. retitle_menus goes through menus_by_name, so it may run only
// after build_menus. The session's colours are passed at creation and have to be set before that.
menu_handles menus;
menu_id menus_by_name[MENU_COUNT];

namespace {

// The catalogue in creation order.
const menu_screen* const catalogue[MENU_COUNT] = {
    &main_screen,         &loan_size_screen, &payment_size_screen,
    &interest_rate_screen, &num_payments_screen, &schedule_screen,
    &profile_screen,      &about_screen,     &setup_screen,
};

// version_text, "(", the profile's base name, ") " and the menu's name.
void make_title(char* title, std::size_t size, const char* base, const menu_screen& entry)
{
    copy_text(title, size, version_text);
    append_text(title, size, "(");
    append_text(title, size, base);
    append_text(title, size, ") ");
    append_text(title, size, entry.name);
}

constexpr int base_name_shown = 19;

// Keys that choose a row as its own key does, in every menu with that row.
struct second_key {
    key_code row;
    key_code key;
};
constexpr second_key second_keys[] = {{'H', KEY_F1_CODE}, {'Q', KEY_ESC_CODE}};

} // namespace

const char* menu_name(int index) { return catalogue[index]->name; }

void build_menus()
{
    char title[TITLE_SIZE];
    for (int i = 0; i < MENU_COUNT; ++i) {
        const menu_screen& entry = *catalogue[i];
        make_title(title, sizeof title, "", entry);
        menu_id id = create_menu(4, title, false, colors.border_color, colors.menu_outline_fg,
                                 colors.menu_outline_bg, colors.menu_item_fg, colors.menu_item_bg);
        *entry.id = id;
        menus_by_name[i] = id;
        for (const menu_command& c : entry.commands) {
            if (!c.label)
                continue; // reached only with '~'
            add_menu_item(id, c.key, c.label, c.value);
        }
        for (const second_key& k : second_keys)
            add_item_key(id, k.row, k.key); // a menu without the row has no second key for it
    }
}

void retitle_menus(const char* profile_path)
{
    char base[LONG_PATH_SIZE];
    path_basename(profile_path, base, sizeof base);
    // A longer base name shows its end behind '<', so every title fits its field.
    char shown[base_name_shown * UTF8_MAX_BYTES + 1];
    // The limit counts characters in the console's encoding, not bytes, so a name of 12 two-byte
    // characters is kept whole.
    if (char_count(base, con_encoding()) > base_name_shown)
        fit_left(base, shown, base_name_shown + 1, ' ', con_encoding());
    else
        copy_text(shown, base);
    char title[TITLE_SIZE];
    for (int i = 0; i < MENU_COUNT; ++i) {
        make_title(title, sizeof title, shown, *catalogue[i]);
        set_menu_title(menus_by_name[i], title);
    }
}
