// The one form of a message about a file.
#include "core/text/messages.h"

std::string file_message(const char* text, const char* name)
{
    std::string message = text;
    if (name[0] != '\0') {
        message += ' ';
        message += name;
    }
    return message;
}
