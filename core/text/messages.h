// Texts of what the core reports: every enum class of problems or results has
// one table of its texts in the enumerators' order, read through text_of; and
// the one form of a message about a file.
#ifndef TALLYMAR_CORE_MESSAGES_H
#define TALLYMAR_CORE_MESSAGES_H

#include <cstddef>
#include <string>

// One row of a message table: the enumerator beside its text, so the order is checked.
template <typename Key>
struct keyed_text {
    Key key;
    const char* text;
};

// Every row holds its own index's enumerator: a key is its row's index.
template <typename Key, std::size_t N>
constexpr bool in_key_order(const keyed_text<Key> (&table)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(table[i].key) != i)
            return false;
    return true;
}

// The text of key in its table.
template <typename Key, std::size_t N>
constexpr const char* text_of(const keyed_text<Key> (&table)[N], Key key)
{
    return table[static_cast<std::size_t>(key)].text;
}

// "text name", or the text alone when name is empty: a message about a file.
std::string file_message(const char* text, const char* name);

#endif
