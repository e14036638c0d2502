// The fault matrix's baseline: its file, and which points of a good run its windows know.
#include "tools/proof/baseline.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

// A floppy install in short: reads of the game disks, writes onto them, \SS1 last.
const std::vector<proof::disk_access> good_run = {
    {1, "open", "A:\\KZP.EXE"},      {2, "read", "A:\\S0.SSS"},
    {3, "write", "A:\\SS1\\X"},      {4, "write", "A:\\S0.SSS"},
    {5, "close", "A:\\S0.SSS"},      {6, "create", "A:\\SS1\\S0.SSS"},
    {7, "close", "A:\\SS1\\S0.SSS"}, {8, "close", "A:\\SS1\\TOP.DAT"},
    {9, "open", "A:\\SS2\\TOP.DAT"},
};

TEST(Baseline, AWindowRunsFromTheFirstMatchToTheLast) {
    const std::vector<proof::known_window> windows = {
        {"floppy_install", "*", "power-cut", "write:A:\\*", "close:a:\\ss1\\*"}};
    struct point_case {
        const char *operation, *build, *kind;
        int number;
        bool known;
    };
    const point_case cases[] = {
        {"floppy_install", "kzp", "power-cut", 3, false}, // a write in \SS1 is not in the root
        {"floppy_install", "kzp", "power-cut", 4, true},
        {"floppy_install", "kzp35", "power-cut", 6, true},
        {"floppy_install", "kzp", "power-cut", 8, true},
        {"floppy_install", "kzp", "power-cut", 9, false},
        {"floppy_install", "kzp", "full", 4, false},
        {"floppy_switch", "kzp", "power-cut", 4, false},
    };
    for (const point_case &c : cases)
        EXPECT_EQ(proof::known_loss(windows, c.operation, c.build, c.kind, good_run, c.number),
                  c.known)
            << c.operation << " " << c.build << " " << c.kind << " " << c.number;
    // Without TO, each access that FROM matches; "**" crosses names, "*" takes any operation.
    const std::vector<proof::known_window> each = {{"*", "*", "power-cut", "close:**\\S0.SSS", ""},
                                                   {"*", "kzp", "full", "*:A:\\SS?\\X", ""}};
    struct each_case {
        const char *kind;
        int number;
        bool known;
    };
    const each_case singles[] = {{"power-cut", 5, true},
                                 {"power-cut", 7, true},
                                 {"power-cut", 6, false},
                                 {"full", 3, true},
                                 {"full", 4, false}};
    for (const each_case &c : singles)
        EXPECT_EQ(proof::known_loss(each, "floppy_switch", "kzp", c.kind, good_run, c.number),
                  c.known)
            << c.kind << " " << c.number;
    // A window whose first access never comes knows nothing.
    const std::vector<proof::known_window> none = {{"*", "*", "*", "mkdir:A:\\*", "close:A:\\*"}};
    EXPECT_FALSE(proof::known_loss(none, "floppy_install", "kzp", "full", good_run, 5));
}

TEST(Baseline, TheFileTakesFiveFieldsALineAndComments) {
    test::temp_dir dir;
    test::write_file(dir / "good.txt", "# known\n\nfloppy_install * power-cut write:A:\\* "
                                       "close:A:\\SS1\\*  # the window\n");
    std::vector<proof::known_window> windows;
    std::string message;
    ASSERT_TRUE(proof::read_baseline(dir / "good.txt", windows, message)) << message;
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].to, "close:A:\\SS1\\*");
    for (const char *bad :
         {"floppy_install * power-cut\n", "floppy_install * power-cut write close:A:\\*\n",
          "floppy_install * power-cut write:A:\\* close\n", "a b c d:x e:y f\n"}) {
        test::write_file(dir / "bad.txt", std::string("# first\n") + bad);
        windows.clear();
        EXPECT_FALSE(proof::read_baseline(dir / "bad.txt", windows, message)) << bad;
        EXPECT_NE(message.find("bad.txt:2"), std::string::npos) << message;
    }
    EXPECT_FALSE(proof::read_baseline(dir / "none.txt", windows, message));
}

// The baseline that make faults uses can be read, and knows of no loss: the power cuts it
// once listed are rolled back from the journal.
TEST(Baseline, TheProjectsBaselineReads) {
    std::vector<proof::known_window> windows;
    std::string message;
    EXPECT_TRUE(proof::read_baseline(std::string(KZP_SOURCE_DIR) + "/tools/proof/baseline.txt",
                                     windows, message))
        << message;
    EXPECT_TRUE(windows.empty());
}

} // namespace
