// The seam on real folders: the typed error each call gives where the host refuses it, and
// what the calls give where it does not (a FIFO opened without waiting, a listing read in
// pieces, a path resolved).
#include "platform/seam/host.h"
#include "tests/support/files.h"
#include "tests/support/mounts.h"

#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pc::host_errc;
using pc::host_error;
using pc::host_handle;

// A folder holding a file, a folder with a name in it, an empty folder, a link to the file and
// a FIFO.
struct fixture_folder {
    test::temp_dir dir;
    fixture_folder() {
        test::write_file(dir / "file", "abc");
        test::write_file(dir / "full/inside", "x");
        test::make_dir(dir / "empty");
        EXPECT_EQ(symlink("file", (dir / "link").c_str()), 0);
        EXPECT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    }
};

// Opens a name and closes it again: the error of the open.
host_error open_and_close(const std::string &path, const pc::open_flags &flags) {
    host_handle h = pc::no_handle;
    const host_error e = pc::open_at(pc::current_dir, path, flags, h);
    if (pc::is_open(h)) pc::close_handle(h);
    return e;
}

struct error_case {
    const char *what;
    host_errc expected;
    std::function<host_error(const test::temp_dir &)> call;
};

const error_case error_cases[] = {
    {"an open of a missing name", host_errc::not_found,
     [](const test::temp_dir &d) { return open_and_close(d / "none", {}); }},
    {"an open beneath a missing folder", host_errc::not_found,
     [](const test::temp_dir &d) { return open_and_close(d / "none/file", {}); }},
    {"an open beneath a file", host_errc::not_dir,
     [](const test::temp_dir &d) { return open_and_close(d / "file/x", {}); }},
    {"an open of a file as a folder", host_errc::not_dir,
     [](const test::temp_dir &d) { return open_and_close(d / "file", {.directory = true}); }},
    {"an exclusive create where a file stands", host_errc::exists,
     [](const test::temp_dir &d) {
         return open_and_close(
             d / "file", {.access = pc::file_access::write, .create = true, .exclusive = true});
     }},
    {"an open of a link that follows no link", host_errc::loop,
     [](const test::temp_dir &d) { return open_and_close(d / "link", {.no_follow = true}); }},
    {"a write into a folder", host_errc::is_dir,
     [](const test::temp_dir &d) {
         return open_and_close(d / "empty", {.access = pc::file_access::write});
     }},
    {"the look at a missing name", host_errc::not_found,
     [](const test::temp_dir &d) {
         pc::host_info info;
         return pc::info_at(pc::current_dir, d / "none", pc::links::no_follow, info);
     }},
    {"a folder made where one stands", host_errc::exists,
     [](const test::temp_dir &d) { return pc::make_dir_at(pc::current_dir, d / "empty", 0777); }},
    {"a rename that replaces nothing onto a file", host_errc::exists,
     [](const test::temp_dir &d) {
         return pc::rename_at(pc::current_dir, d / "full/inside", pc::current_dir, d / "file",
                              pc::rename_mode::no_replace);
     }},
    {"a rename of a missing name", host_errc::not_found,
     [](const test::temp_dir &d) {
         return pc::rename_at(pc::current_dir, d / "none", pc::current_dir, d / "other");
     }},
    {"a link onto a name that stands", host_errc::exists,
     [](const test::temp_dir &d) {
         return pc::link_at(pc::current_dir, d / "file", pc::current_dir, d / "full/inside");
     }},
    {"the removal of a folder that holds a name", host_errc::not_empty,
     [](const test::temp_dir &d) {
         return pc::remove_at(pc::current_dir, d / "full", pc::remove_kind::empty_dir);
     }},
    {"the removal of a folder as a file", host_errc::is_dir,
     [](const test::temp_dir &d) {
         return pc::remove_at(pc::current_dir, d / "empty", pc::remove_kind::file);
     }},
    {"the removal of a file as a folder", host_errc::not_dir,
     [](const test::temp_dir &d) {
         return pc::remove_at(pc::current_dir, d / "file", pc::remove_kind::empty_dir);
     }},
    {"the target of a file that is no link", host_errc::invalid,
     [](const test::temp_dir &d) {
         std::string target;
         return pc::read_link_at(pc::current_dir, d / "file", target);
     }},
    {"a lock that another handle holds", host_errc::would_block,
     [](const test::temp_dir &d) {
         host_handle first = pc::no_handle;
         host_handle second = pc::no_handle;
         EXPECT_FALSE(pc::open_at(pc::current_dir, d / "file", {}, first));
         EXPECT_FALSE(pc::open_at(pc::current_dir, d / "file", {}, second));
         EXPECT_FALSE(pc::lock_exclusive(first));
         const host_error e = pc::lock_exclusive(second);
         pc::close_handle(first);
         pc::close_handle(second);
         return e;
     }},
};

TEST(Seam, EachRefusalComesAsItsTypedError) {
    for (const error_case &c : error_cases) {
        SCOPED_TRACE(c.what);
        fixture_folder f;
        const host_error e = c.call(f.dir);
        EXPECT_EQ(e.code, c.expected) << pc::host_error_text(e);
        EXPECT_NE(e.native, 0);
    }
}

// The same calls beneath a folder's handle instead of on whole paths.
TEST(Seam, CallsBeneathAFolderHandleRefuseAsOnWholePaths) {
    fixture_folder f;
    host_handle dir = pc::no_handle;
    ASSERT_FALSE(pc::open_at(pc::current_dir, f.dir.path(),
                             {.access = pc::file_access::place, .directory = true}, dir));
    host_handle h = pc::no_handle;
    EXPECT_EQ(pc::open_at(dir, "none", {}, h).code, host_errc::not_found);
    EXPECT_EQ(pc::open_at(dir, "link", {.no_follow = true}, h).code, host_errc::loop);
    EXPECT_EQ(pc::make_dir_at(dir, "empty", 0777).code, host_errc::exists);
    EXPECT_EQ(pc::remove_at(dir, "full", pc::remove_kind::empty_dir).code, host_errc::not_empty);
    EXPECT_EQ(pc::rename_at(dir, "full/inside", dir, "file", pc::rename_mode::no_replace).code,
              host_errc::exists);
    pc::host_info info;
    ASSERT_FALSE(pc::info_at(dir, "link", pc::links::no_follow, info));
    EXPECT_EQ(info.kind, pc::file_kind::link);
    ASSERT_FALSE(pc::info_at(dir, "link", pc::links::follow, info));
    EXPECT_EQ(info.kind, pc::file_kind::file);
    EXPECT_EQ(info.size, 3);
    std::string target;
    ASSERT_FALSE(pc::read_link_at(dir, "link", target));
    EXPECT_EQ(target, "file");
    pc::close_handle(dir);
}

// Root passes every permission bit, so the refusal shows only to another user.
TEST(Seam, AFileWithoutItsReadBitIsDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its bits";
    test::temp_dir dir;
    test::write_file(dir / "shut", "x");
    test::set_mode(dir / "shut", 0200);
    EXPECT_EQ(open_and_close(dir / "shut", {}).code, host_errc::denied);
}

TEST(Seam, AFifoOpenedWithoutWaitingReturnsAtOnce) {
    fixture_folder f;
    const std::string fifo = f.dir / "fifo";
    std::future<host_handle> opened = std::async(std::launch::async, [&] {
        host_handle h = pc::no_handle;
        EXPECT_FALSE(pc::open_at(pc::current_dir, fifo, {.non_blocking = true}, h));
        return h;
    });
    if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the open waited for a writer";
        // A writer lets the waiting open go, so that the test can end.
        host_handle writer = pc::no_handle;
        pc::open_at(pc::current_dir, fifo, {.access = pc::file_access::write}, writer);
        opened.wait();
        pc::close_handle(writer);
    }
    const host_handle h = opened.get();
    ASSERT_TRUE(pc::is_open(h));
    pc::host_info info;
    ASSERT_FALSE(pc::info_of(h, info));
    EXPECT_EQ(info.kind, pc::file_kind::special);
    // With no writer the FIFO reads as ended, at once.
    char byte = 0;
    std::size_t done = 1;
    EXPECT_FALSE(pc::read_some(h, &byte, 1, done));
    EXPECT_EQ(done, 0u);
    pc::close_handle(h);
}

// A file system of its own: a rename out of it crosses devices, and a file that fills it is
// refused with the host's own words for both, as the messages print them.
TEST(Seam, ARenameToAnotherFileSystemAndAFullOneGiveTheirErrors) {
    test::temp_dir dir;
    test::make_dir(dir / "mounted");
    test::own_mount mount(dir / "mounted", test::mount_kind::tmpfs, 64 * 1024);
    if (!mount.ok()) GTEST_SKIP() << mount.error();
    test::write_file(dir / "mounted/file", "abc");
    const host_error crossed =
        pc::rename_at(pc::current_dir, dir / "mounted/file", pc::current_dir, dir / "file");
    EXPECT_EQ(crossed.code, host_errc::cross_device);
    EXPECT_EQ(pc::host_error_text(crossed), "Invalid cross-device link");
    EXPECT_EQ(
        pc::link_at(pc::current_dir, dir / "mounted/file", pc::current_dir, dir / "file").code,
        host_errc::cross_device);

    host_handle h = pc::no_handle;
    ASSERT_FALSE(pc::open_at(pc::current_dir, dir / "mounted/big",
                             {.access = pc::file_access::write, .create = true}, h));
    const std::string block(4096, 'x');
    host_error full;
    for (int i = 0; i < 1000 && !full; ++i) {
        std::size_t done = 0;
        full = pc::write_some(h, block.data(), block.size(), done);
    }
    pc::close_handle(h);
    EXPECT_EQ(full.code, host_errc::no_space);
    EXPECT_EQ(pc::host_error_text(full), "No space left on device");
}

// A listing read in whole pieces gives the same names as one read to the call that says it
// has ended, on a folder too large for one piece.
TEST(Seam, AListingGivesEveryNameButTheDotsInPiecesOrWhole) {
    test::temp_dir dir;
    std::vector<std::string> made;
    for (int i = 0; i < 600; ++i) {
        made.push_back("a-name-long-enough-to-fill-pieces-" + std::to_string(i));
        test::write_file(dir / made.back(), "");
    }
    std::sort(made.begin(), made.end());
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole pieces" : "to the end");
        host_handle h = pc::no_handle;
        ASSERT_FALSE(pc::open_at(pc::current_dir, dir.path(), {.directory = true}, h));
        std::vector<std::string> names;
        const bool filled = pc::listings_filled(h);
        EXPECT_FALSE(pc::list_dir(h, whole && filled, names));
        pc::close_handle(h);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, made);
    }
}

// A path through a link and dots, and an open folder, both name the folder itself.
TEST(Seam, APathResolvesToTheFolderItNames) {
    test::temp_dir dir;
    test::make_dir(dir / "real/sub");
    ASSERT_EQ(symlink("real", (dir / "through").c_str()), 0);
    std::string canonical;
    ASSERT_FALSE(pc::real_path_at(pc::current_dir, dir.path(), canonical));
    std::string resolved;
    ASSERT_FALSE(pc::real_path_at(pc::current_dir, dir / "through/sub/..", resolved));
    EXPECT_EQ(resolved, canonical + "/real");
    host_handle h = pc::no_handle;
    ASSERT_FALSE(pc::open_at(pc::current_dir, dir / "through/sub", {.directory = true}, h));
    std::string named;
    ASSERT_FALSE(pc::path_of_handle(h, named));
    EXPECT_EQ(named, canonical + "/real/sub");
    ASSERT_FALSE(pc::real_path_at(h, "..", resolved));
    EXPECT_EQ(resolved, canonical + "/real");
    pc::close_handle(h);
}

} // namespace
