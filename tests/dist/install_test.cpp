// Installing as a packager does, into a DESTDIR, and the Debian package: the same files in
// both, and programs and pages that work from where they were put.
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::string build_dir = KZP_BINARY_DIR;
const std::string source_dir = KZP_SOURCE_DIR;

// Every file and link under root, one line each ("path" or "path -> target"), sorted.
std::vector<std::string> tree(const std::string &root) {
    std::vector<std::string> lines;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root)) {
        const std::string path = e.path().string().substr(root.size());
        if (e.is_symlink())
            lines.push_back(path + " -> " + fs::read_symlink(e.path()).string());
        else if (!e.is_directory())
            lines.push_back(path);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What an install under prefix holds: the programs, the pages, the completion under both
// names, the README and its pictures.
std::vector<std::string> installed_files(const std::string &prefix) {
    std::vector<std::string> files = {
        prefix + "/bin/kzp",
        prefix + "/bin/kzp35",
        prefix + "/share/bash-completion/completions/kzp",
        prefix + "/share/bash-completion/completions/kzp35",
        prefix + "/share/doc/kzp/README.md",
        prefix + "/share/man/man1/kzp.1.gz",
        prefix + "/share/man/man1/kzp35.1.gz -> kzp.1.gz",
    };
    for (const std::string &png : test::list_dir(source_dir + "/docs"))
        if (png.ends_with(".png")) files.push_back(prefix + "/share/doc/kzp/docs/" + png);
    std::sort(files.begin(), files.end());
    return files;
}

// The installed programs and page work where they lie.
void check_usable(const std::string &root, const std::string &prefix) {
    for (const char *name : {"kzp", "kzp35"}) {
        const test::run_result r = test::run_command({root + prefix + "/bin/" + name, "-V"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(name) + " (KZP) 1.0\n");
    }
    const test::run_result man = test::run_command(
        {"man", "--warnings", "-l", root + prefix + "/share/man/man1/kzp35.1.gz"});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "");
    EXPECT_NE(man.out.find("EXIT STATUS"), std::string::npos);
    EXPECT_EQ(test::read_file(root + prefix + "/share/bash-completion/completions/kzp35"),
              test::read_file(source_dir + "/dist/kzp.bash-completion"));
}

TEST(Install, IntoADestdirUnderThePrefix) {
    test::temp_dir dir;
    const test::run_result r =
        test::run_command({"env", "DESTDIR=" + dir.path(), "cmake", "--install", build_dir,
                           "--prefix", "/usr/local", "--component", "Unspecified"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tree(dir.path()), installed_files("/usr/local"));
    check_usable(dir.path(), "/usr/local");
    // The manifest names every file put there, without DESTDIR. (Naming the component keeps
    // it apart from the manifest that a make install leaves for make uninstall.)
    std::vector<std::string> installed;
    for (const std::string &line : tree(dir.path()))
        installed.push_back(line.substr(0, line.find(" -> ")));
    std::vector<std::string> listed;
    std::istringstream manifest(test::read_file(build_dir + "/install_manifest_Unspecified.txt"));
    for (std::string line; std::getline(manifest, line);) listed.push_back(line);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, installed);
}

// Every folder (with a "/" after it), file and link under root, one line each, sorted.
std::vector<std::string> entries(const std::string &root) {
    std::vector<std::string> lines;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root)) {
        const std::string path = e.path().string().substr(root.size() + 1);
        lines.push_back(e.is_directory() && !e.is_symlink() ? path + "/" : path);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// make install as the Makefile runs it once the programs are built, its list in dir.
test::run_result make_install(const std::string &dir, const std::string &prefix,
                              const std::string &destdir) {
    return test::run_command({"bash", source_dir + "/dist/install.sh", build_dir,
                              dir + "/installed.txt", prefix, destdir});
}

// make in the source folder with these targets and variables. (The make that runs the tests
// must not hand its jobs to this one.)
test::run_result run_make(const std::vector<std::string> &arguments) {
    std::vector<std::string> command = {"env",       "-u",      "MAKEFLAGS",
                                        "-u",        "MFLAGS",  "-u",
                                        "MAKELEVEL", "make",    "--no-print-directory",
                                        "-C",        source_dir};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test::run_command(command);
}

// A plain make uninstall, with no PREFIX nor DESTDIR, that finds the list in dir.
test::run_result make_uninstall(const std::string &dir) {
    return run_make({"uninstall", "BUILD=" + dir});
}

struct uninstall_case {
    const char *what;
    std::vector<std::string> before; // folders ("/" after) and files there before the install
    const char *prefix;              // under the test's folder, or absolute with a DESTDIR
    const char *destdir;             // under the test's folder; "" for none
    int installs;                    // make install run this many times in a row
    std::vector<std::string> after;  // what the uninstall leaves
};

TEST(Install, UninstallTakesBackOnlyWhatTheInstallMade) {
    const uninstall_case cases[] = {
        {"a prefix with folders and files of its own",
         {"usr/", "usr/bin/", "usr/share/", "usr/share/doc/", "usr/share/doc/other/",
          "usr/share/doc/other/notes.txt", "usr/share/man/", "usr/share/man/man1/"},
         "usr",
         "",
         1,
         {"usr/", "usr/bin/", "usr/share/", "usr/share/doc/", "usr/share/doc/other/",
          "usr/share/doc/other/notes.txt", "usr/share/man/", "usr/share/man/man1/"}},
        {"an empty prefix alone in its folder",
         {"above/", "above/X/"},
         "above/X",
         "",
         1,
         {"above/", "above/X/"}},
        {"a prefix the install made, installed twice", {"above/"}, "above/X", "", 2, {"above/"}},
        // cmake makes stage/opt on its way to the prefix; it lies above the prefix and stays.
        {"a DESTDIR", {"stage/"}, "/opt/kzp", "stage", 1, {"stage/", "stage/opt/"}},
    };
    for (const uninstall_case &c : cases) {
        SCOPED_TRACE(c.what);
        test::temp_dir dir;
        const std::string root = dir / "root";
        test::make_dir(root);
        for (const std::string &e : c.before) {
            if (e.ends_with("/"))
                test::make_dir(root + "/" + e);
            else
                test::write_file(root + "/" + e, "a file of its own\n");
        }
        const std::string destdir = *c.destdir ? root + "/" + c.destdir : "";
        const std::string prefix = *c.destdir ? c.prefix : root + "/" + c.prefix;
        for (int i = 0; i < c.installs; ++i) {
            const test::run_result r = make_install(dir.path(), prefix, destdir);
            ASSERT_EQ(r.status, 0) << r.out << r.err;
        }
        const std::vector<std::string> there = tree(destdir + prefix);
        for (const std::string &file : installed_files("")) {
            EXPECT_TRUE(std::find(there.begin(), there.end(), file) != there.end()) << file;
        }
        const std::string list = test::read_file(dir / "installed.txt");
        EXPECT_NE(list.find("\nprefix " + prefix + "\n"), std::string::npos) << list;
        EXPECT_NE(list.find("\ndestdir " + destdir + "\n"), std::string::npos) << list;

        const test::run_result r = make_uninstall(dir.path());
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_FALSE(test::exists(dir / "installed.txt"));
        EXPECT_EQ(entries(root), c.after);
    }
}

TEST(Install, UninstallLeavesAloneWhatItsListNamesOutsideThePrefix) {
    test::temp_dir dir;
    test::write_file(dir / "p/kept.txt", "");
    test::write_file(dir / "outside.txt", "");
    test::make_dir(dir / "empty");
    test::write_file(dir / "build/installed.txt", "prefix " + dir.path() + "/p\ndestdir \n" +
                                                      "file " + dir.path() + "/outside.txt\n" +
                                                      "file " + dir.path() + "/p/../outside.txt\n" +
                                                      "folder " + dir.path() + "/empty\n");
    const test::run_result r = make_uninstall(dir / "build");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("not under"), std::string::npos) << r.err;
    EXPECT_EQ(entries(dir.path()),
              (std::vector<std::string>{"build/", "build/installed.txt", "empty/", "outside.txt",
                                        "p/", "p/kept.txt"}));
}

// The shared libraries a program may load and the Debian packages that hold them.
const std::map<std::string, std::string> library_packages = {
    {"libc.so.6", "libc6"},
    {"libm.so.6", "libc6"},
    {"libncursesw.so.6", "libncursesw6"},
    {"libtinfo.so.6", "libtinfo6"},
    {"libpng16.so.16", "libpng16-16"},
    {"libz.so.1", "zlib1g"},
    {"libstdc++.so.6", "libstdc++6"},
    {"libgcc_s.so.1", "libgcc-s1"},
    {"libasan.so.8", "libasan8"},
    {"libubsan.so.1", "libubsan1"},
};

// The shared libraries a program names as needed (none for one linked statically).
std::vector<std::string> needed_libraries(const std::string &program) {
    const test::run_result r = test::run_command({"readelf", "-d", program});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> libraries;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find("(NEEDED)");
        const auto from = line.find('[');
        const auto to = line.find(']');
        if (open != std::string::npos && from != std::string::npos && to > from)
            libraries.push_back(line.substr(from + 1, to - from - 1));
    }
    return libraries;
}

TEST(Install, TheDebianPackageHoldsTheSameAndRuns) {
    test::temp_dir dir;
    const test::run_result made = test::run_command(
        {"cpack", "-G", "DEB", "--config", build_dir + "/CPackConfig.cmake", "-B", dir / "out"});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const std::string deb = dir / "out/kzp_1.0_amd64.deb";
    ASSERT_TRUE(test::exists(deb)) << made.out;
    ASSERT_EQ(test::run_command({"dpkg-deb", "-x", deb, dir / "root"}).status, 0);
    EXPECT_EQ(tree(dir / "root"), installed_files("/usr"));
    check_usable(dir / "root", "/usr");
    const test::run_result depends = test::run_command({"dpkg-deb", "-f", deb, "Depends"});
    for (const char *package : {"console-data", "mtools", "dosfstools"})
        EXPECT_NE(depends.out.find(package), std::string::npos) << depends.out;
    // Each shared library the packaged program loads names its package; a program linked
    // whole loads none.
    for (const std::string &library : needed_libraries(dir / "root/usr/bin/kzp")) {
        SCOPED_TRACE(library);
        const auto known = library_packages.find(library);
        ASSERT_NE(known, library_packages.end()) << "a library this test does not know";
        EXPECT_NE(depends.out.find(known->second), std::string::npos) << depends.out;
    }
}

// make deb as a user runs it, into folders of the test's own: the package, from a build
// folder where nothing is built but the programs and what they are made of.
TEST(Install, MakeDebBuildsThePackageAndNoTest) {
    test::temp_dir dir;
    const test::run_result made = run_make({"deb", "BUILD=" + dir / "out", "DEB=" + dir / "deb"});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const std::string deb = dir / "out/kzp_1.0_amd64.deb";
    ASSERT_TRUE(test::exists(deb)) << made.out;
    ASSERT_EQ(test::run_command({"dpkg-deb", "-x", deb, dir / "root"}).status, 0);
    EXPECT_EQ(tree(dir / "root"), installed_files("/usr"));
    // Every program and library built, but for cmake's own probes of the compiler.
    std::vector<std::string> built;
    for (const std::string &line : tree(dir / "deb")) {
        if (line.starts_with("/CMakeFiles/")) continue;
        const fs::path path = dir / ("deb" + line);
        const bool program =
            fs::is_regular_file(path) &&
            (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
        if (program || line.ends_with(".a")) built.push_back(line);
    }
    EXPECT_EQ(built, (std::vector<std::string>{"/kzp", "/kzp35", "/libkzp_core.a", "/libpc.a"}));
}

} // namespace
