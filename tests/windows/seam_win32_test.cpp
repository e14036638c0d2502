// The seam's Windows host on real folders, run under wine: the path forms it refuses, names
// found without regard to case as they are kept, the atomic replace, hard links, the locks,
// the flushes, a file deleted while it is open, the read-only attribute as the owner's write
// bit, and what it says of a file and a volume.
#include "platform/seam/host.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace pc;

// A new folder among the temporary files, removed with what it holds at the end.
class WindowsSeam : public testing::Test {
  protected:
    std::string base;
    host_handle dir = no_handle;

    void SetUp() override {
        base = temp_folder() + "/kzp-seam-XXXXXX";
        ASSERT_FALSE(make_temp_dir(base));
        ASSERT_FALSE(open_at(current_dir, base, {.directory = true}, dir));
    }
    void TearDown() override {
        if (is_open(dir)) close_handle(dir);
        remove_tree(base);
    }
    static void remove_tree(const std::string &path) {
        host_handle h = no_handle;
        if (!open_at(current_dir, path, {.directory = true}, h)) {
            std::vector<std::string> names;
            list_dir(h, false, names);
            close_handle(h);
            for (const std::string &name : names) {
                set_permissions_at(current_dir, path + "/" + name, 0600);
                if (remove_at(current_dir, path + "/" + name, remove_kind::file))
                    remove_tree(path + "/" + name);
            }
            remove_at(current_dir, path, remove_kind::empty_dir);
        }
    }
    void write_file(const std::string &name, const std::string &bytes,
                    std::uint16_t permissions = 0666) {
        host_handle h = no_handle;
        ASSERT_FALSE(open_at(dir, name,
                             {.access = file_access::write,
                              .create = true,
                              .exclusive = true,
                              .permissions = permissions},
                             h));
        std::size_t n = 0;
        ASSERT_FALSE(write_some(h, bytes.data(), bytes.size(), n));
        EXPECT_EQ(n, bytes.size());
        ASSERT_FALSE(close_handle(h));
    }
    std::string read_file(const std::string &name) {
        host_handle h = no_handle;
        if (open_at(dir, name, {}, h)) return "<missing>";
        std::string bytes(256, '\0');
        std::size_t n = 0;
        read_some(h, bytes.data(), bytes.size(), n);
        close_handle(h);
        bytes.resize(n);
        return bytes;
    }
};

// Each path form that Windows would take somewhere else than a file of a folder, and names
// that look like them but are plain.
struct path_case {
    const char *name;
    bool plain;
};

const path_case path_cases[] = {
    {"TOP.DAT", true},   {"CONTROL", true},   {"COM10", true},      {"NULL.TXT", true},
    {"a b", true},       {"C:x", false},      {"TOP.DAT:x", false}, {"TOP.DAT::$DATA", false},
    {"CON", false},      {"con", false},      {"NUL.TXT", false},   {"aux.dat", false},
    {"PRN", false},      {"COM1", false},     {"lpt9.x", false},    {"CONIN$", false},
    {"CON .TXT", false}, {"TOP.DAT.", false}, {"TOP.DAT ", false},  {"a<b", false},
    {"a|b", false},      {"a?b", false},      {"a*b", false},       {"a\"b", false},
    {"x\\y", false},     {"x/y", false},      {"", false},          {".", false},
    {"..", false},
};

TEST_F(WindowsSeam, NamesThatLeaveTheFolderAreRefusedAndPlainOnesServed) {
    for (const path_case &c : path_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plain_host_name(c.name), c.plain);
        const std::string name = c.name;
        // Beneath a folder handle and as a whole path alike; separators are served beneath.
        if (name.find_first_of("\\/") != std::string::npos || name.empty() || name == "." ||
            name == "..")
            continue;
        const host_error beneath = make_dir_at(dir, name, 0700);
        const host_error whole = info_at(current_dir, base + "/" + name, links::no_follow,
                                         *std::make_unique<host_info>());
        if (c.plain) {
            EXPECT_FALSE(beneath);
            EXPECT_FALSE(whole);
        } else {
            EXPECT_EQ(beneath, host_errc::invalid);
            EXPECT_EQ(whole, host_errc::invalid);
        }
    }
}

// Whole paths: a drive's root and drive-less roots are served; another drive's current
// folder, shares and devices are not.
const path_case whole_path_cases[] = {
    {"C:", true},
    {"C:\\", true},
    {"C:/windows", true},
    {"\\", true},
    {"C:windows", false},
    {"\\\\server\\share\\x", false},
    {"//server/share/x", false},
    {"\\\\?\\C:\\windows", false},
    {"\\\\.\\C:", false},
    {"\\\\.\\PhysicalDrive0", false},
    {"C:\\windows\\CON", false},
    {"C:\\windows:x", false},
};

TEST_F(WindowsSeam, WholePathsKeepToTheirDrive) {
    for (const path_case &c : whole_path_cases) {
        SCOPED_TRACE(c.name);
        host_info info;
        const host_error e = info_at(current_dir, c.name, links::follow, info);
        if (c.plain) {
            EXPECT_FALSE(e);
            EXPECT_EQ(info.kind, file_kind::dir);
        } else {
            EXPECT_EQ(e, host_errc::invalid);
        }
    }
    // A name beneath a folder is never a path of its own.
    for (const char *name : {"C:\\x", "\\x", "/x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(make_dir_at(dir, name, 0700), host_errc::invalid);
    }
}

// Folders deeper than MAX_PATH are reached too, by whole paths and beneath a handle.
TEST_F(WindowsSeam, PathsLongerThanMaxPathAreServed) {
    std::string path = base;
    std::string below;
    while (path.size() < 300) {
        path += "/" + std::string(40, 'D');
        below += (below.empty() ? "" : "/") + std::string(40, 'D');
        ASSERT_FALSE(make_dir_at(current_dir, path, 0700)) << path.size();
    }
    write_file(below + "/TOP.DAT", "deep");
    EXPECT_EQ(read_file(below + "/TOP.DAT"), "deep");
    host_info info;
    ASSERT_FALSE(info_at(current_dir, path + "/./TOP.DAT", links::no_follow, info));
    EXPECT_EQ(info.size, 4);
}

TEST_F(WindowsSeam, NamesAreFoundInAnyCaseAndKeepTheirOwn) {
    write_file("top.dat", "scores");
    host_info lower;
    host_info upper;
    ASSERT_FALSE(info_at(dir, "top.dat", links::no_follow, lower));
    ASSERT_FALSE(info_at(dir, "TOP.DAT", links::no_follow, upper));
    EXPECT_EQ(upper.inode, lower.inode);
    EXPECT_EQ(upper.kind, file_kind::file);
    EXPECT_EQ(upper.size, 6);
    EXPECT_EQ(read_file("Top.Dat"), "scores");
    ASSERT_FALSE(make_dir_at(dir, "SS1", 0700));
    std::vector<std::string> names;
    ASSERT_FALSE(list_dir(dir, false, names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SS1", "top.dat"}));
    // A path beneath a folder reaches into its folders.
    write_file("SS1/MNAME.DAT", "name");
    EXPECT_EQ(read_file("ss1/mname.dat"), "name");
}

TEST_F(WindowsSeam, ARenameReplacesWholeEvenAReadOnlyFileAndNoReplaceKeepsBoth) {
    write_file("TOP.DAT", "old");
    write_file("TOP.$$$", "new");
    ASSERT_FALSE(rename_at(dir, "TOP.$$$", dir, "TOP.DAT"));
    EXPECT_EQ(read_file("TOP.DAT"), "new");
    EXPECT_EQ(read_file("TOP.$$$"), "<missing>");
    // A read-only file stands in no rename's way, as a POSIX file's mode does not.
    ASSERT_FALSE(set_permissions_at(dir, "TOP.DAT", 0444));
    write_file("TOP.$$$", "newer");
    ASSERT_FALSE(rename_at(dir, "TOP.$$$", dir, "TOP.DAT"));
    EXPECT_EQ(read_file("TOP.DAT"), "newer");
    write_file("S1.SSS", "one");
    EXPECT_EQ(rename_at(dir, "S1.SSS", dir, "TOP.DAT", rename_mode::no_replace), host_errc::exists);
    EXPECT_EQ(read_file("S1.SSS"), "one");
    EXPECT_EQ(read_file("TOP.DAT"), "newer");
    ASSERT_FALSE(rename_at(dir, "S1.SSS", dir, "S2.SSS", rename_mode::no_replace));
    EXPECT_EQ(read_file("S2.SSS"), "one");
    EXPECT_EQ(rename_at(dir, "NONE", dir, "S3.SSS"), host_errc::not_found);
}

TEST_F(WindowsSeam, AHardLinkIsTheSameFileUnderASecondName) {
    write_file("S0.SSS", "zero");
    ASSERT_FALSE(link_at(dir, "S0.SSS", dir, "1"));
    host_info a;
    host_info b;
    ASSERT_FALSE(info_at(dir, "S0.SSS", links::no_follow, a));
    ASSERT_FALSE(info_at(dir, "1", links::no_follow, b));
    EXPECT_EQ(a.inode, b.inode);
    EXPECT_EQ(a.device, b.device);
    EXPECT_EQ(link_at(dir, "S0.SSS", dir, "1"), host_errc::exists);
    EXPECT_EQ(link_at(dir, "NONE", dir, "2"), host_errc::not_found);
    // The old name goes; the kept one holds the bytes.
    ASSERT_FALSE(remove_at(dir, "S0.SSS", remove_kind::file));
    EXPECT_EQ(read_file("1"), "zero");
}

TEST_F(WindowsSeam, AFolderAndAFileAreLockedOnceAtATime) {
    host_handle again = no_handle;
    ASSERT_FALSE(open_at(current_dir, base, {.directory = true}, again));
    ASSERT_FALSE(lock_exclusive(dir));
    EXPECT_EQ(lock_exclusive(again), host_errc::would_block);
    ASSERT_FALSE(close_handle(dir));
    dir = no_handle;
    EXPECT_FALSE(lock_exclusive(again));
    dir = again;

    write_file("IMAGE", "bytes");
    host_handle first = no_handle;
    host_handle second = no_handle;
    ASSERT_FALSE(open_at(dir, "IMAGE", {}, first));
    ASSERT_FALSE(open_at(dir, "IMAGE", {}, second));
    ASSERT_FALSE(lock_exclusive(first));
    EXPECT_EQ(lock_exclusive(second), host_errc::would_block);
    close_handle(first);
    EXPECT_FALSE(lock_exclusive(second));
    close_handle(second);
}

TEST_F(WindowsSeam, WritesAreFlushedAndAFileOpenWhenDeletedLetsItsFolderGo) {
    ASSERT_FALSE(make_dir_at(dir, "J", 0700));
    host_handle log = no_handle;
    ASSERT_FALSE(
        open_at(dir, "J/log", {.access = file_access::write, .create = true, .append = true}, log));
    std::size_t n = 0;
    ASSERT_FALSE(write_some(log, "F 2\n", 4, n));
    // Each write goes to the end, and a line that went out only halfway can be cut off again.
    ASSERT_FALSE(write_some(log, "K\tpart", 6, n));
    ASSERT_FALSE(truncate_file(log, 4));
    ASSERT_FALSE(write_some(log, "D x\n", 4, n));
    EXPECT_EQ(read_file("J/log"), "F 2\nD x\n");
    EXPECT_FALSE(sync_file(log));
    EXPECT_FALSE(sync_file_system(dir));
    // The log is deleted while its handle is still open, as a retired journal's is: its
    // folder can be removed at once, as on POSIX.
    ASSERT_FALSE(remove_at(dir, "J/log", remove_kind::file));
    EXPECT_FALSE(remove_at(dir, "J", remove_kind::empty_dir));
    EXPECT_TRUE(write_some(log, "x", 1, n));
    EXPECT_FALSE(close_handle(log));
}

TEST_F(WindowsSeam, TheReadOnlyAttributeIsTheOwnersWriteBit) {
    write_file("MNAME.DAT", "name", 0444);
    host_info info;
    ASSERT_FALSE(info_at(dir, "MNAME.DAT", links::no_follow, info));
    EXPECT_FALSE(owner_may(info, owner_write));
    EXPECT_TRUE(owner_may(info, owner_read));
    host_handle h = no_handle;
    EXPECT_EQ(open_at(dir, "MNAME.DAT", {.access = file_access::write}, h), host_errc::denied);
    ASSERT_FALSE(set_permissions_at(dir, "MNAME.DAT", 0644));
    ASSERT_FALSE(info_at(dir, "MNAME.DAT", links::no_follow, info));
    EXPECT_TRUE(owner_may(info, owner_write));
    // A read-only file is deleted as a POSIX unlink deletes it.
    ASSERT_FALSE(set_permissions_at(dir, "MNAME.DAT", 0444));
    EXPECT_FALSE(remove_at(dir, "MNAME.DAT", remove_kind::file));
    EXPECT_EQ(read_file("MNAME.DAT"), "<missing>");
}

TEST_F(WindowsSeam, OpensRefuseAsPosixOpensDo) {
    write_file("FILE", "x");
    ASSERT_FALSE(make_dir_at(dir, "DIR", 0700));
    host_handle h = no_handle;
    EXPECT_EQ(open_at(dir, "FILE", {.directory = true}, h), host_errc::not_dir);
    EXPECT_EQ(open_at(dir, "DIR", {.access = file_access::write}, h), host_errc::is_dir);
    EXPECT_EQ(
        open_at(dir, "FILE", {.access = file_access::write, .create = true, .exclusive = true}, h),
        host_errc::exists);
    EXPECT_EQ(open_at(dir, "NONE", {}, h), host_errc::not_found);
    EXPECT_EQ(h, no_handle);
    EXPECT_EQ(remove_at(dir, "DIR", remove_kind::file), host_errc::is_dir);
    // A folder takes the place of no file, and a file that of no folder.
    EXPECT_EQ(rename_at(dir, "DIR", dir, "FILE"), host_errc::not_dir);
    EXPECT_EQ(rename_at(dir, "FILE", dir, "DIR"), host_errc::is_dir);
    EXPECT_EQ(read_file("FILE"), "x");
    write_file("DIR/X", "x");
    EXPECT_EQ(remove_at(dir, "DIR", remove_kind::empty_dir), host_errc::not_empty);
    // The host's own words name the error, without Windows's full stop.
    const std::string text = host_error_text(host_error_of(host_errc::not_found));
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
}

TEST_F(WindowsSeam, SaysWhatAFileAndItsVolumeAre) {
    write_file("W2.WLD", "world");
    host_handle h = no_handle;
    ASSERT_FALSE(open_at(dir, "W2.WLD", {.access = file_access::read_write}, h));
    const host_time when{946684800, 0}; // 2000-01-01
    ASSERT_FALSE(truncate_file(h, 3));
    ASSERT_FALSE(set_times(h, when, when));
    host_info info;
    ASSERT_FALSE(info_of(h, info));
    EXPECT_EQ(info.modified.seconds, when.seconds);
    EXPECT_EQ(info.size, 3);
    std::string path;
    ASSERT_FALSE(path_of_handle(h, path));
    close_handle(h);
    // The program's form: a drive, '/' between names, no "\\?\".
    EXPECT_EQ(path.find('\\'), std::string::npos) << path;
    EXPECT_EQ(path[1], ':') << path;
    EXPECT_EQ(path.substr(path.size() - 7), "/W2.WLD");
    std::string real;
    ASSERT_FALSE(real_path_at(current_dir, base + "/./W2.WLD", real));
    EXPECT_EQ(real, path);
    host_volume volume;
    ASSERT_FALSE(volume_at(current_dir, base, volume));
    EXPECT_GT(volume.available_bytes, 0);
    EXPECT_GE(volume.total_bytes, volume.available_bytes);
}

TEST(WindowsHost, MemoryReadsAsZerosAndTheProgramIsNamedAlone) {
    constexpr std::size_t bytes = 640 * 1024;
    auto *memory = static_cast<unsigned char *>(map_zeroed(bytes));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory[0] | memory[bytes - 1], 0);
    memory[bytes - 1] = 1;
    unmap_zeroed(memory, bytes);
    char name[] = "ignored";
    char *argv[] = {name, nullptr};
    const std::vector<std::string> args = program_arguments(1, argv);
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args[0], "windows_tests");
    EXPECT_FALSE(disk_tools_run());
    EXPECT_NE(program_folder().find('/'), std::string::npos);
}

} // namespace
