// The console's key presses as the PC's key words: the keys the installer and the status line
// answer, with each modifier.
#include "platform/backends/console_keys.h"

#include <gtest/gtest.h>

namespace {

struct key_case {
    const char *what;
    // Filled by position: scan code, UTF-16 character, then the Shift, Ctrl and Alt flags, which
    // are false when left out.
    pc::console_press press;
    // Scan code in the high byte, character in the low one, so Enter's 0x1C and 0x0D make 0x1C0D;
    // 0 where the press gives no key word.
    std::uint16_t word;
};

// The high byte is not always the scan code: F1's 0x3B becomes 0x54, 0x5E or 0x68 with Shift, Ctrl
// or Alt. Alt-X and Shift-Tab lose their character, leaving a low byte of 0.
const key_case key_cases[] = {
    {"Enter", {0x1C, u'\r'}, 0x1C0D},
    {"Esc", {0x01, 0x1B}, 0x011B},
    {"a", {0x1E, u'a'}, 0x1E61},
    {"Shift-A", {0x1E, u'A', true}, 0x1E41},
    {"Ctrl-N, the next disk", {0x31, 0x0E, false, true}, 0x310E},
    {"Ctrl-D, a pick", {0x20, 0x04, false, true}, 0x2004},
    {"?, the second F1", {0x35, u'?', true}, 0x353F},
    {"F1", {0x3B, 0}, 0x3B00},
    {"F10", {0x44, 0}, 0x4400},
    {"Shift-F1", {0x3B, 0, true}, 0x5400},
    {"Ctrl-F1", {0x3B, 0, false, true}, 0x5E00},
    {"Alt-F1", {0x3B, 0, false, false, true}, 0x6800},
    {"F11", {0x57, 0}, 0x8500},
    {"F12", {0x58, 0}, 0x8600},
    {"Alt-X", {0x2D, u'x', false, false, true}, 0x2D00},
    {"Up", {0x48, 0}, 0x4800},
    {"Shift-Tab", {0x0F, u'\t', true}, 0x0F00},
    {"Tab", {0x0F, u'\t'}, 0x0F09},
    {"e acute, code page 437's 82h", {0x1A, u'\u00E9'}, 0x1A82},
    {"a character outside code page 437", {0x12, u'\u20AC'}, 0},
    {"Shift alone", {0x2A, 0, true}, 0},
    {"Ctrl alone", {0x1D, 0, false, true}, 0},
    {"no scan code", {0, u'x'}, 0},
};

TEST(ConsoleKeys, EachPressGivesTheBiosKeyWord) {
    for (const key_case &c : key_cases) {
        // A mismatch does not stop the loop, so the trace tells which presses failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pc::console_key_word(c.press), c.word);
    }
}

} // namespace
