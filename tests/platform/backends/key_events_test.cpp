// The one reader of event lists, which --keys, a keys file and a keys pipe all go through:
// names split at spaces, commas, tabs and line ends, and in a keys file's line a comment cut
// off at '#'.
#include "platform/backends/key_events.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyEvents, AListSplitsIntoItsNames) {
    const struct {
        const char *text;
        bool file_line; // read as a line of a keys file
        std::vector<std::string> names;
    } cases[] = {
        {"Enter insert:A:2 Esc", false, {"Enter", "insert:A:2", "Esc"}},
        {" ,Enter,,\tF1\r\n", false, {"Enter", "F1"}},
        {"", false, {}},
        {"Enter #Esc", false, {"Enter", "#Esc"}},
        {"insert:A:2   # now it is\n", true, {"insert:A:2"}},
        {"# the disk is not in yet", true, {}},
        {"Enter,Esc#F1", true, {"Enter", "Esc"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> names = {"before"};
        if (c.file_line)
            pc::split_event_line(c.text, names);
        else
            pc::split_events(c.text, names);
        std::vector<std::string> expected = {"before"};
        expected.insert(expected.end(), c.names.begin(), c.names.end());
        EXPECT_EQ(names, expected) << '"' << c.text << '"';
    }
}

} // namespace
