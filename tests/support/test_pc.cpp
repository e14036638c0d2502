/*
 * Runs the virtual PC within the test's own process and reads its screen cell by cell. start_pc
 * parses its options as a command line, starts the machine, sets the video mode and resets the
 * program's state; the reading functions then work on the screen that results. Row text is built
 * from the character bytes alone, turned from code page 437 into UTF-8.
 */
#include "tests/support/test_pc.h"

#include "platform/bios/cp437.h"
#include "platform/bios/video.h"
#include "platform/dos/memory.h"
#include "platform/machine/machine.h"
#include "startup/program_state.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace test {

void start_pc(const std::vector<std::string> &options) {
    // Registered ahead of the checks below, because a failed ASSERT returns from this function at
    // once.
    let_go_before_removal(pc::stop_machine);
    std::vector<std::string> args = {"kzp"};
    args.insert(args.end(), options.begin(), options.end());
    bool headless = false;
    // Either key option will do; without one, an empty --keys is added at the end.
    for (const std::string &a : options) headless = headless || a == "--keys" || a == "--keys-file";
    if (!headless) {
        args.push_back("--keys");
        args.push_back("");
    }
    // Filled only once args is complete, as a later push_back could move the strings and leave
    // these pointers stale.
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pc::machine_config config;
    std::string message;
    ASSERT_EQ(pc::parse_options(static_cast<int>(args.size()), argv.data(), config, message), 0)
        << message;
    ASSERT_TRUE(pc::start_machine(config, message)) << message;
    pc::bios_set_mode(3);
    // Back to a freshly loaded program, since one test process runs many.
    kzp::reset_program_state();
    // As ProgramStart does: give back what the program does not occupy.
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    pc::dos_resize(pc::dos_get_psp(), pc::loaded_program_paras, &ax, &bx);
}

std::vector<std::string> screen_text() {
    std::vector<std::string> rows;
    for (int row = 0; row < pc::screen_rows; ++row) rows.push_back(screen_row(row));
    return rows;
}

std::string screen_row(int row) {
    std::string text;
    for (int col = 0; col < pc::screen_columns; ++col)
        pc::append_utf8(text, pc::cp437_glyph(char_at(col, row)));
    return text;
}

std::uint8_t char_at(int col, int row) {
    // The low byte is the character and the high byte the attribute: cell 0x1F41 gives 0x41 here
    // and 0x1F from attr_at.
    return static_cast<std::uint8_t>(pc::screen_cell(col, row) & 0xFF);
}

std::uint8_t attr_at(int col, int row) {
    return static_cast<std::uint8_t>(pc::screen_cell(col, row) >> 8);
}

std::vector<std::uint16_t> screen_cells() {
    std::vector<std::uint16_t> cells;
    for (int row = 0; row < pc::screen_rows; ++row)
        for (int col = 0; col < pc::screen_columns; ++col)
            cells.push_back(pc::screen_cell(col, row));
    return cells;
}

std::vector<std::string> padded(const std::vector<std::string> &rows) {
    std::vector<std::string> out;
    // Gives exactly 25 rows: missing ones become blank, and those past the 25th are dropped.
    for (std::size_t i = 0; i < 25; ++i) {
        std::string row = i < rows.size() ? rows[i] : std::string();
        // Count glyphs, not bytes: pad to 80 characters.
        std::size_t glyphs = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a
        // three-byte block character counts once.
        for (unsigned char c : row) glyphs += (c & 0xC0) != 0x80;
        // The comparison keeps the unsigned subtraction from wrapping on a row of over 80 glyphs,
        // which stays as it is.
        row.append(glyphs < 80 ? 80 - glyphs : 0, ' ');
        out.push_back(row);
    }
    return out;
}

} // namespace test
