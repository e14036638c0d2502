// Finding a framed box on a screen by a text it holds, so that a test checks that box (where
// it stands, how large it is, what is inside its frame) and nothing else of the screen.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

struct screen_box {
    int x = -1; // the top left corner, or -1 when no box holds the text
    int y = -1;
    int width = 0; // the frame's columns and rows, corners included, shadow not
    int height = 0;
    std::vector<std::string> inside; // the rows within the frame, top to bottom (UTF-8)
    bool shadowed = false; // a full block right of each row under the top, a half block under it
    bool found() const { return x >= 0; }
    // "box at (x, y), w x h" and its rows, or "no box": for the message of a failed check.
    std::string describe() const;
};

// The innermost box on the screen (rows of glyphs, as the dumps and screen_text give them)
// with text whole on one of its inside rows, between its left and right frame.
screen_box find_box(const std::vector<std::string> &rows, const std::string &text);
// What the screen shows outside the box and its shadow other than blanks, row by row as
// "row 3: ..."; empty when nothing is.
std::string outside_box(const std::vector<std::string> &rows, const screen_box &box);

// A box as a test expects it: its top left corner, the frame's size, and the rows inside the
// frame, each without its trailing blanks.
struct expected_box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::string> inside;
};

// The notice shown while DOS recovers from a disk error, held on the screen: frame at columns
// 25 to 54, rows 9 to 14.
inline const expected_box waiting_notice = {
    25, 9, 30, 6, {"", "  Please wait while DOS", "  recovers from this error.", ""}};

// Whether the box holding text is the one expected, with its shadow, and with nothing else on
// the screen unless others may be there too.
enum class others { none, allowed };
testing::AssertionResult box_is(const std::vector<std::string> &screen, const std::string &text,
                                const expected_box &want, others rest = others::none);

} // namespace test
