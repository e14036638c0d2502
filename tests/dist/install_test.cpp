// Installing as a packager does, into a DESTDIR, and the Debian package: the same files in
// both, and programs and pages that work from where they were put.
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <iostream>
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
        prefix + "/share/doc/kzp/changelog.gz",
        prefix + "/share/doc/kzp/copyright",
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

// A paragraph of a Debian control-style file: each field's value, its lines after the first
// with their one leading space taken off and "." for an empty line.
using paragraph = std::map<std::string, std::string>;

std::vector<paragraph> paragraphs(const std::string &text) {
    std::vector<paragraph> all(1);
    std::string field;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            if (!all.back().empty()) all.emplace_back();
        } else if (line[0] == ' ') {
            all.back()[field] += "\n" + (line == " ." ? "" : line.substr(1));
        } else {
            const std::size_t colon = line.find(": ");
            field = line.substr(0, colon);
            all.back()[field] = colon == std::string::npos ? "" : line.substr(colon + 2);
        }
    }
    if (all.back().empty()) all.pop_back();
    return all;
}

// The licences of a machine-readable copyright file's License line: "A and B with C exception".
std::vector<std::string> licence_names(const std::string &value) {
    std::string line = value.substr(0, value.find('\n'));
    std::vector<std::string> names;
    for (std::size_t at; (at = line.find(" and ")) != std::string::npos; line.erase(0, at + 5))
        names.push_back(line.substr(0, at));
    names.push_back(line);
    return names;
}

// The copyright file in the machine-readable format: every Files paragraph names files the
// package holds and licences that a paragraph of their own gives in full; and the licence of
// each file as its last matching paragraph gives it.
void check_copyright(const std::string &text, const std::vector<std::string> &files) {
    const std::vector<paragraph> all = paragraphs(text);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].at("Format"),
              "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    std::map<std::string, std::string> texts; // the licences given in full, by name
    for (const paragraph &p : all)
        if (p.contains("License") && !p.contains("Files")) {
            const std::string &value = p.at("License");
            const std::size_t line = value.find('\n');
            EXPECT_NE(line, std::string::npos) << value << ": no text";
            if (line != std::string::npos) texts[value.substr(0, line)] = value.substr(line + 1);
        }
    std::map<std::string, std::vector<std::string>> licence_of; // by file, without its "/"
    for (const paragraph &p : all) {
        if (!p.contains("Files")) continue;
        SCOPED_TRACE(p.at("Files"));
        EXPECT_FALSE(p.at("Copyright").empty());
        for (const std::string &name : licence_names(p.at("License")))
            EXPECT_TRUE(texts.contains(name)) << name << ": not given in full";
        std::istringstream patterns(p.at("Files"));
        for (std::string pattern; patterns >> pattern;) {
            bool matched = false;
            for (const std::string &file : files)
                if (fnmatch(pattern.c_str(), file.c_str() + 1, 0) == 0) {
                    licence_of[file.substr(1)] = licence_names(p.at("License"));
                    matched = true;
                }
            EXPECT_TRUE(matched) << pattern << " names no file of the package";
        }
    }
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"usr/share/doc/kzp/README.md", {"GPL-3+"}},
        // The programs carry the GNU C library, ncurses, libpng and zlib.
        {"usr/bin/kzp", {"GPL-3+", "LGPL-2.1+", "MIT/X11", "Libpng", "Zlib"}},
        {"usr/bin/kzp35", {"GPL-3+", "LGPL-2.1+", "MIT/X11", "Libpng", "Zlib"}},
        // The pictures are drawn with console-data's font, under the GPL version 2.
        {"usr/share/doc/kzp/docs/first-alert.png", {"GPL-3+", "GPL-2"}},
    };
    for (const auto &[file, names] : expected)
        for (const std::string &name : names) {
            const std::vector<std::string> &got = licence_of[file];
            EXPECT_TRUE(std::find(got.begin(), got.end(), name) != got.end())
                << file << " " << name;
        }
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
    // Without bash-completion the completion never loads. The Maintainer is the project, as the
    // changelog names it, and the changelog is of this version.
    const auto field = [&](const std::string &name) {
        return test::run_command({"dpkg-deb", "-f", deb, name}).out;
    };
    EXPECT_EQ(field("Recommends"), "bash-completion\n");
    EXPECT_EQ(field("Maintainer"), "KZP developers <kzp-devel@users.noreply.invalid>\n");
    const std::string changelog = dir / "changelog";
    ASSERT_EQ(
        std::system(("gunzip -c " + dir / "root/usr/share/doc/kzp/changelog.gz" + " >" + changelog)
                        .c_str()),
        0);
    const auto logged = [&](const std::string &name) {
        return test::run_command({"dpkg-parsechangelog", "-l", changelog, "-S", name}).out;
    };
    EXPECT_EQ(logged("Maintainer"), field("Maintainer"));
    EXPECT_EQ(logged("Version"), field("Version"));
    check_copyright(test::read_file(dir / "root/usr/share/doc/kzp/copyright"),
                    installed_files("/usr"));
    // The package's own list: every file of it is root's, the documents readable by all and
    // the programs run by all.
    const test::run_result contents = test::run_command({"dpkg-deb", "-c", deb});
    ASSERT_EQ(contents.status, 0) << contents.err;
    std::istringstream listed(contents.out);
    std::vector<std::string> names;
    for (std::string mode, owner, size, day, time, name;
         listed >> mode >> owner >> size >> day >> time >> name;) {
        SCOPED_TRACE(name);
        EXPECT_EQ(owner, "root/root");
        if (mode.starts_with("l")) {
            std::string arrow, target;
            listed >> arrow >> target;
            name += " -> " + target;
        }
        if (name.ends_with("/")) {
            EXPECT_EQ(mode, "drwxr-xr-x");
            continue;
        }
        if (name.starts_with("./usr/bin/")) {
            EXPECT_EQ(mode, "-rwxr-xr-x");
        } else if (name.starts_with("./usr/share/doc/")) {
            EXPECT_EQ(mode, "-rw-r--r--");
        }
        names.push_back(name.substr(1));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, installed_files("/usr"));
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
    // Two builds of one commit give the same package, byte for byte: this one and the one of
    // the tests' own build, where that is a release build linked whole as make deb's is.
    const std::string cache = test::read_file(build_dir + "/CMakeCache.txt");
    bool same_build = true;
    for (const char *setting : {"CMAKE_BUILD_TYPE:STRING=Release\n", "KZP_SANITIZE:BOOL=OFF\n",
                                "KZP_FUZZ:BOOL=OFF\n", "KZP_STATIC:BOOL=ON\n"})
        same_build = same_build && cache.find(setting) != std::string::npos;
    if (!same_build) {
        std::cout << "the tests' build is not make deb's: its package is not compared\n";
        return;
    }
    const test::run_result again = test::run_command(
        {"cpack", "-G", "DEB", "--config", build_dir + "/CPackConfig.cmake", "-B", dir / "again"});
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(test::read_file(dir / "again/kzp_1.0_amd64.deb") == test::read_file(deb))
        << "two builds of one commit made different packages";
}

} // namespace
