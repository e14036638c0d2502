// The --screens dumps, private to platform/: a header line and 25 rows of 80 glyphs, then
// with --attributes 25 rows of 160 hex digits; and with --pictures a PNG of each.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// What the dumps are given, as the machine takes it from the options.
struct dump_options {
    std::string screens_file; // --screens: the dumps are appended to it; empty: none
    bool attributes = false;  // --attributes: each dump carries the attributes too
    std::string pictures_dir; // --pictures: a PNG of each dump goes here; empty: none
    std::string font_file;    // --font: the pictures' console font
};

// Makes the dumps ready: false with a message naming the option when the dumps file cannot
// be written, the pictures' folder is missing or the font does not load.
bool start_dumps(const dump_options &options, std::string &message);
// Appends a dump of the screen to the --screens file, if one is given.
void dump_screen(bool leaving);
// The same in the middle of a disk access, for --dump-at.
void dump_screen_at_access(std::uint32_t access);
void end_dumps();

} // namespace pc
