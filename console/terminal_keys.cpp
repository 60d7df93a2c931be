// Keys: the terminal's bytes are read here, into a buffer of held bytes, and
// taken as keys by the strings the terminal's description gives for them (and
// the other forms terminals send); each key goes out DOS style, an extended key
// as 0 then its PC scan code. Every wait blocks in poll, bounded where a key's
// rest may still come.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "console/console.h"
#include "console/terminal_state.h"
#include "core/text/utf8_text.h"

namespace tty {

key_state keys;

namespace {

enum : int {
    ESCAPE = 27,
    // How long the rest of a key's string may take to come after its first bytes.
    KEY_REST_MS = 25,
    // The most bytes a sequence the description does not know is read to.
    LONGEST_UNKNOWN = 32,
};

// A key the PC keyboard has no code for: a scan code no PC key sends.
const unsigned char unknown_key_code = 1;

// The PC's Alt scan codes of the letters a to z.
const unsigned char alt_letter_codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// PC scan codes of the keys the terminal's description names.
struct described_key {
    const char* capability;
    unsigned char scan_code;
};

const described_key described_keys[] = {
    {"kf1", 59},    {"kf2", 60},    {"kf3", 61},    {"kf4", 62},   {"kf5", 63},    {"kf6", 64},
    {"kf7", 65},    {"kf8", 66},    {"kf9", 67},    {"kf10", 68},  {"kf11", 133},  {"kf12", 134},
    {"kcuu1", 72},  {"kcud1", 80},  {"kcub1", 75},  {"kcuf1", 77}, {"khome", 71},  {"kend", 79},
    {"kpp", 73},    {"knp", 81},    {"kich1", 82},  {"kdch1", 83},
};

// What a string the terminal sends stands for.
enum class key_meaning : unsigned char {
    byte,     // a plain key: code is its byte
    extended, // 0 then code, the scan code
    dropped,  // no key at all: the markers around pasted text
};

struct key_string {
    char bytes[15];
    unsigned char length;
    key_meaning meaning;
    unsigned char code;
};

key_string known[64];
std::size_t known_count;
bool starts_known[256]; // a byte some known string starts with

// A string taken as a key from now on; the first meaning given a string holds.
void add_key(const char* bytes, key_meaning meaning, unsigned char code)
{
    if (!usable(bytes) || known_count == std::size(known))
        return;
    std::size_t n = std::strlen(bytes);
    if (n >= sizeof known[0].bytes)
        return;
    for (std::size_t i = 0; i < known_count; ++i)
        if (known[i].length == n && std::memcmp(known[i].bytes, bytes, n) == 0)
            return;
    starts_known[static_cast<unsigned char>(bytes[0])] = true;
    key_string& k = known[known_count++];
    std::memcpy(k.bytes, bytes, n);
    k.length = static_cast<unsigned char>(n);
    k.meaning = meaning;
    k.code = code;
}

long long now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Reads what the keyboard sent into the held bytes, waiting at most timeout_ms
// for it (-1: until it sends or a signal comes). True when bytes came.
[[gnu::hot]] bool take_input(int timeout_ms)
{
    if (keys.head == keys.tail) {
        keys.head = keys.tail = 0;
    } else if (keys.tail == HELD_SIZE && keys.head > 0) {
        std::memmove(keys.held, keys.held + keys.head, keys.tail - keys.head);
        keys.tail -= keys.head;
        keys.head = 0;
    }
    // With no room the keyboard is not asked: its bytes wait in the terminal.
    bool room = keys.tail < HELD_SIZE && !keys.gone;
    if (!keyboard_ready(timeout_ms, room) || !room)
        return false;
    ssize_t got = read(STDIN_FILENO, keys.held + keys.tail, HELD_SIZE - keys.tail);
    if (got > 0) {
        keys.tail += static_cast<std::size_t>(got);
        return true;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN))
        keys.gone = true;
    return false;
}

std::size_t held_count() { return keys.tail - keys.head; }

void consume(std::size_t n) { keys.head += n < held_count() ? n : held_count(); }

// The held byte at offset at, waiting up to timeout_ms for it to come; -1 when it did not.
int held_byte(std::size_t at, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (bool asked = false;; asked = true) {
        if (held_count() > at)
            return keys.held[keys.head + at];
        long long left = deadline - now_ms();
        if (keys.gone || (asked && left <= 0))
            return -1;
        take_input(left > 0 ? static_cast<int>(left) : 0);
    }
}

// The longest known string the held bytes from offset at start with, waiting a
// moment for the rest of one they could begin when wait; nullptr for none.
[[gnu::hot]] const key_string* known_string(std::size_t at, bool wait)
{
    if (held_count() <= at || !starts_known[keys.held[keys.head + at]])
        return nullptr; // most keys: a plain byte
    const key_string* match = nullptr;
    for (std::size_t n = 1; held_byte(at + n - 1, n > 1 && wait ? KEY_REST_MS : 0) >= 0; ++n) {
        bool longer = false; // a known string goes on past these n bytes
        for (std::size_t i = 0; i < known_count; ++i) {
            const key_string& k = known[i];
            if (k.length < n || std::memcmp(k.bytes, keys.held + keys.head + at, n) != 0)
                continue;
            if (k.length == n)
                match = &k;
            else
                longer = true;
        }
        if (!longer)
            break;
    }
    return match;
}

// The key is 0 and a scan code, the code read next.
int extended(unsigned char scan_code)
{
    keys.queued_scan_code = scan_code;
    return 0;
}

// A sequence the description does not know, after its "\e[": parameters and
// intermediates up to the final byte, read whole as one key no item holds. The
// console's "\e[[A" has one byte more; an old mouse report three after its M.
[[gnu::cold]] int unknown_control_sequence()
{
    std::size_t n = 2;
    int ch = held_byte(n, KEY_REST_MS);
    if (ch == 'M') {
        n = 6;
    } else if (ch == '[') {
        n = 4;
    } else {
        while (ch >= 0x20 && ch <= 0x3f && n < LONGEST_UNKNOWN)
            ch = held_byte(++n, KEY_REST_MS);
        if (ch >= 0x40 && ch <= 0x7e)
            ++n;
    }
    for (std::size_t i = 3; i < n; ++i)
        held_byte(i, KEY_REST_MS); // the rest of a report sent in one piece
    consume(n);
    return extended(unknown_key_code);
}

// A held Esc that starts no known string: Esc alone (or Esc followed by a key of
// its own, left to be read next); Alt and a letter; or a sequence the
// description does not know, read whole, so that it is not taken for Esc and letters.
[[gnu::cold]] int escape_key()
{
    int next = held_byte(1, 0);
    if (next < 0 || next == ESCAPE || known_string(1, false)) {
        consume(1);
        return ESCAPE;
    }
    if (next == '[')
        return unknown_control_sequence();
    if (next == 'O') {
        consume(held_byte(2, 0) >= 0 ? 3 : 2);
        return extended(unknown_key_code);
    }
    consume(2);
    if (next >= 'a' && next <= 'z')
        return extended(alt_letter_codes[next - 'a']);
    if (next >= 'A' && next <= 'Z')
        return extended(alt_letter_codes[next - 'A']);
    return extended(unknown_key_code);
}

// Takes the key the held bytes start with: its first byte, DOS style; -1 for
// bytes that are no key.
[[gnu::hot]] int take_key()
{
    if (const key_string* k = known_string(0, true)) {
        consume(k->length);
        if (k->meaning == key_meaning::dropped)
            return -1;
        return k->meaning == key_meaning::extended ? extended(k->code) : k->code;
    }
    int ch = keys.held[keys.head];
    if (ch == ESCAPE)
        return escape_key();
    consume(1);
    if (ch == 127)
        return 8;
    if (ch == '\n')
        return 13;
    if (ch == 0)
        return extended(unknown_key_code); // Ctrl-@ (the byte 0) is a key, not the prefix of one
    return ch;
}

// While only the size notice shows, keys are held for the screen to come, but
// Ctrl-C still ends the program and the suspend key suspends it (true then).
[[gnu::cold]] bool take_controls_at_notice()
{
    for (std::size_t at = keys.head; at < keys.tail; ++at) {
        int ch = keys.held[at];
        if (ch == CTRL_C)
            con_exit_failure();
        if (ch == signals.suspend_key && signals.job_control) {
            std::memmove(keys.held + at, keys.held + at + 1, keys.tail - at - 1);
            --keys.tail;
            con_suspend();
            return true;
        }
    }
    return false;
}

// Waits until a held byte can be taken as a key, acting meanwhile on signals,
// resizes and the controls typed at the size notice; ends the program on a
// signal, and when the keyboard is gone with no key left.
[[gnu::hot]] void wait_for_key()
{
    for (;;) {
        if (signals.ending)
            con_end_by_signal();
        if (signals.suspend) {
            con_suspend();
            continue;
        }
        if (signals.resumed) {
            take_continue();
            continue;
        }
        if (take_resize())
            continue;
        if (size.too_small || size.notice_shown) {
            if (take_controls_at_notice())
                continue;
        } else if (held_count() > 0) {
            return;
        }
        if (keys.gone)
            con_exit_failure(); // hang up
        take_input(-1);
    }
}

} // namespace

// The strings the terminal's description gives its keys, then the forms other
// terminals of its family send, each taken as its key.
void start_keys()
{
    // The keypad's and cursor keys' strings are the description's once the first
    // screen turns keypad mode on (send_output); before it, both forms are known.
    for (const described_key& k : described_keys)
        add_key(tigetstr(k.capability), key_meaning::extended, k.scan_code);
    add_key(key_backspace, key_meaning::byte, 8);
    add_key(key_enter, key_meaning::byte, 13);
    add_key("\033OM", key_meaning::byte, 13); // the keypad Enter under screen and tmux
    // The cursor keys in both forms: a program that reset the cursor-key mode leaves the other.
    static const struct {
        char final;
        unsigned char scan_code;
    } cursor_keys[] = {{'A', 72}, {'B', 80}, {'C', 77}, {'D', 75}, {'H', 71}, {'F', 79}};
    for (const auto& k : cursor_keys) {
        const char normal[] = {'\033', '[', k.final, '\0'};
        const char application[] = {'\033', 'O', k.final, '\0'};
        add_key(normal, key_meaning::extended, k.scan_code);
        add_key(application, key_meaning::extended, k.scan_code);
    }
    // F1 to F4 as the others of the family send them: the VT100's "\eOP", the
    // older xterm's "\e[11~" (PuTTY's too) and the linux console's "\e[[A".
    for (unsigned char i = 0; i < 4; ++i) {
        const unsigned char scan_code = static_cast<unsigned char>(59 + i);
        const char vt100[] = {'\033', 'O', static_cast<char>('P' + i), '\0'};
        const char numbered[] = {'\033', '[', '1', static_cast<char>('1' + i), '~', '\0'};
        const char console[] = {'\033', '[', '[', static_cast<char>('A' + i), '\0'};
        for (const char* form : {vt100, numbered, console})
            add_key(form, key_meaning::extended, scan_code);
    }
    // The markers a terminal in bracketed-paste mode (left on by another program)
    // puts around pasted text: dropped, the text's keys act.
    add_key("\033[200~", key_meaning::dropped, 0);
    add_key("\033[201~", key_meaning::dropped, 0);
}

// Keys typed while the terminal's report was awaited, after those held before.
void take_typed_ahead()
{
    for (std::size_t i = 0; i < keys.typed_ahead_count && keys.tail < HELD_SIZE; ++i)
        keys.held[keys.tail++] = static_cast<unsigned char>(keys.typed_ahead[i]);
    keys.typed_ahead_count = 0;
}

} // namespace tty

using namespace tty;

void con_drop_rest_of_character(int first_byte)
{
    char bytes[UTF8_MAX_BYTES] = {static_cast<char>(first_byte)};
    std::size_t n = 1;
    while (n < sizeof bytes && utf8_sequence_length({bytes, n}) == 0) {
        int ch = held_byte(0, 0);
        if (ch < 0)
            return;
        bytes[n++] = static_cast<char>(ch);
        if (utf8_sequence_length({bytes, n}) < 0)
            return; // no part of the character: a key of its own
        consume(1);
    }
}

[[gnu::hot]] int con_read_byte()
{
    if (keys.queued_scan_code >= 0) {
        int scan = keys.queued_scan_code;
        keys.queued_scan_code = -1;
        return scan;
    }
    if (!take_resize()) // a resize while the program worked is shown at its new size at once
        flush();
    for (;;) {
        wait_for_key();
        if (keys.held[keys.head] == signals.suspend_key && signals.job_control) {
            consume(1);
            con_suspend();
            continue;
        }
        int key = take_key();
        if (key >= 0)
            return key;
    }
}
