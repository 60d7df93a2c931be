// "<name> already exists - overwrite [y/n]?" on the message line, answered by one key.
#include "screens/overwrite_question.h"

#include "console/console.h"
#include "core/text/fixed_text.h"
#include "core/files/paths.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"

// A name not yet in use returns true without a question; otherwise y or Y gives consent.
bool may_replace(const char* name)
{
    if (!file_exists(name))
        return true;
    char question[SCREEN_COLS * UTF8_MAX_BYTES + 1];
    // Length counts characters in the console's encoding, not bytes: 19 are copied whole, 20 or
    // more go through fit_left.
    if (char_count(name, con_encoding()) < 20)
        copy_text(question, name);
    else
        fit_left(name, question, 20, ' ', con_encoding());
    append_text(question, " already exists - overwrite [y/n]?");
    show_message(question);
    int key = read_answer_key();
    clear_message_line();
    return upper_char(static_cast<unsigned char>(key)) == 'Y';
}
