// Decoding terminal input into PC key words. Terminals send a plain byte for a printable key
// or a control key, and an escape sequence for the others: CSI (Esc '[' parameters and a
// final byte), SS3 (Esc 'O' and a letter), and the Linux console's Esc '[' '[' letter for
// F1 to F5. A sequence that names no PC key is read to its end and dropped whole, so none of
// its bytes ever reaches the program as a stray letter.
#include "platform/backends/keys.h"
#include "platform/bios/scan_codes.h"

#include <array>
#include <string>

namespace pc {

namespace {

constexpr std::uint16_t key_backspace = 0x0E08;
constexpr std::uint16_t key_tab = 0x0F09;
constexpr std::uint16_t key_back_tab = 0x0F00;
constexpr std::uint16_t key_up = 0x4800;
constexpr std::uint16_t key_down = 0x5000;
constexpr std::uint16_t key_left = 0x4B00;
constexpr std::uint16_t key_right = 0x4D00;
constexpr std::uint16_t key_centre = 0x4C00; // keypad 5 without Num Lock
constexpr std::uint16_t key_home = 0x4700;
constexpr std::uint16_t key_end = 0x4F00;
constexpr std::uint16_t key_pgup = 0x4900;
constexpr std::uint16_t key_pgdn = 0x5100;
constexpr std::uint16_t key_insert = 0x5200;
constexpr std::uint16_t key_delete = 0x5300;

constexpr std::uint16_t function_key(int n) { // F1 to F10
    return static_cast<std::uint16_t>((key_f1 >> 8) + n - 1) << 8;
}

// Scan codes of the punctuation keys of a US keyboard, shifted or not.
struct punctuation_key {
    char c;
    std::uint8_t scan;
};
constexpr std::array<punctuation_key, 33> punctuation = {{
    {' ', 0x39},  {'!', 0x02}, {'"', 0x28}, {'#', 0x04},  {'$', 0x05}, {'%', 0x06}, {'&', 0x08},
    {'\'', 0x28}, {'(', 0x0A}, {')', 0x0B}, {'*', 0x09},  {'+', 0x0D}, {',', 0x33}, {'-', 0x0C},
    {'.', 0x34},  {'/', 0x35}, {':', 0x27}, {';', 0x27},  {'<', 0x33}, {'=', 0x0D}, {'>', 0x34},
    {'?', 0x35},  {'@', 0x03}, {'[', 0x1A}, {'\\', 0x2B}, {']', 0x1B}, {'^', 0x07}, {'_', 0x0C},
    {'`', 0x29},  {'{', 0x1A}, {'|', 0x2B}, {'}', 0x1B},  {'~', 0x29},
}};

// The keys of "Esc [ number ~", as xterm, rxvt and the Linux console number them.
struct numbered_key {
    int number;
    std::uint16_t key;
};
constexpr std::array<numbered_key, 20> numbered_keys = {{
    {1, key_home},         {2, key_insert},        {3, key_delete},       {4, key_end},
    {5, key_pgup},         {6, key_pgdn},          {7, key_home},         {8, key_end},
    {11, function_key(1)}, {12, function_key(2)},  {13, function_key(3)}, {14, function_key(4)},
    {15, function_key(5)}, {17, function_key(6)},  {18, function_key(7)}, {19, function_key(8)},
    {20, function_key(9)}, {21, function_key(10)}, {23, key_f11},         {24, key_f12},
}};

bool printable(int b) {
    return b >= 0x20 && b <= 0x7E;
}

std::uint16_t printable_key(int b) {
    const char c = static_cast<char>(b);
    if (const std::uint16_t key = character_key(c); key != 0) return key;
    for (const punctuation_key &p : punctuation)
        if (p.c == c) return static_cast<std::uint16_t>(p.scan << 8 | b);
    return 0;
}

std::uint16_t control_key(int b) {
    switch (b) {
    case 0x08:
    case 0x7F: return key_backspace; // terminals send either for the Backspace key
    case 0x09: return key_tab;
    case 0x0A:
    case 0x0D: return key_enter; // CR, or LF where the tty turns CR into LF
    case 0x00: return 0x0300;    // Ctrl-@, which the BIOS reports as Ctrl-2
    case 0x1C: return 0x2B1C;    // Ctrl-backslash
    case 0x1D: return 0x1B1D;    // Ctrl-]
    case 0x1E: return 0x071E;    // Ctrl-^
    case 0x1F: return 0x0C1F;    // Ctrl-_
    default: break;
    }
    // Ctrl with a letter: the letter's scan code, and the control character.
    const char letter = static_cast<char>('a' + b - 1);
    return static_cast<std::uint16_t>((character_key(letter) & 0xFF00) | b);
}

// Reads and drops the continuation bytes of a UTF-8 character: PC keys are ASCII.
void drop_utf8(byte_source &in, int lead) {
    int left = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    for (; left > 0; --left) {
        const int b = in.get(sequence_wait_ms);
        if (b < 0) return;
        if ((b & 0xC0) != 0x80) {
            in.unget(b);
            return;
        }
    }
}

// A sequence ends early at a byte that cannot belong to it: the sequence is dropped, and the
// byte is kept as the start of the next key.
std::uint16_t drop_sequence_at(byte_source &in, int b) {
    if (b >= 0) in.unget(b);
    return 0;
}

std::uint16_t final_letter_key(int final, bool ss3) {
    switch (final) {
    case 'A': return key_up;
    case 'B': return key_down;
    case 'C': return key_right;
    case 'D': return key_left;
    case 'E':
    case 'G': return key_centre;
    case 'H': return key_home;
    case 'F': return key_end;
    case 'P': return function_key(1);
    case 'Q': return function_key(2);
    case 'R': return function_key(3);
    case 'S': return function_key(4);
    case 'M': return ss3 ? key_enter : 0; // the keypad's Enter in application mode
    case 'Z': return ss3 ? 0 : key_back_tab;
    default: return 0;
    }
}

std::uint16_t key_of_number(const std::string &params) {
    if (params.empty() || params.size() > 2) return 0;
    int number = 0;
    for (char c : params) {
        if (c < '0' || c > '9') return 0; // a modifier (";5") or a private form
        number = number * 10 + (c - '0');
    }
    for (const numbered_key &k : numbered_keys)
        if (k.number == number) return k.key;
    return 0;
}

// After Esc '[': parameter and intermediate bytes up to a final byte.
std::uint16_t decode_csi(byte_source &in) {
    int b = in.get(sequence_wait_ms);
    if (b == '[') {
        // The Linux console's F1 to F5: Esc '[' '[' and a letter.
        b = in.get(sequence_wait_ms);
        if (b >= 'A' && b <= 'E') return function_key(b - 'A' + 1);
        return printable(b) ? 0 : drop_sequence_at(in, b);
    }
    std::string params;
    bool too_long = false;
    for (;;) {
        if (b < 0) return 0; // cut short: what came is dropped
        if (b >= 0x40 && b <= 0x7E) break;
        if (!printable(b)) return drop_sequence_at(in, b);
        if (params.size() < 8) {
            params += static_cast<char>(b);
        } else {
            too_long = true;
        }
        b = in.get(sequence_wait_ms);
    }
    if (too_long) return 0;
    if (b == '~') return key_of_number(params);
    // A letter key with a parameter other than 1 is a modified key (Ctrl-Up is Esc [1;5A).
    if (!params.empty() && params != "1") return 0;
    return final_letter_key(b, false);
}

// After Esc 'O': a letter, with a modifier digit before it on some terminals.
std::uint16_t decode_ss3(byte_source &in) {
    int b = in.get(sequence_wait_ms);
    bool modified = false;
    while ((b >= '0' && b <= '9') || b == ';') {
        modified = true;
        b = in.get(sequence_wait_ms);
    }
    if (b < 0) return 0;
    if (!printable(b)) return drop_sequence_at(in, b);
    return modified ? 0 : final_letter_key(b, true);
}

std::uint16_t decode_after_esc(byte_source &in) {
    const int b = in.get(esc_wait_ms);
    if (b < 0) return key_esc;
    if (b == '[') return decode_csi(in);
    if (b == 'O') return decode_ss3(in);
    if (!printable(b)) {
        if (b >= 0x80) {
            // Alt with a non-ASCII character.
            drop_utf8(in, b);
            return 0;
        }
        // Esc, then another key that came at once (a second Esc, Enter, ...).
        in.unget(b);
        return key_esc;
    }
    // Esc before a printable byte is how terminals send Alt with a key, which the program's
    // keys never use.
    return 0;
}

} // namespace

std::uint16_t decode_key(byte_source &in) {
    const int b = in.get(-1);
    if (b < 0) return 0;
    if (b == 0x1B) return decode_after_esc(in);
    if (b >= 0x80) {
        drop_utf8(in, b);
        return 0;
    }
    if (!printable(b)) return control_key(b);
    return printable_key(b);
}

} // namespace pc
