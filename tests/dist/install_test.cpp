// Installing as a packager does, into a DESTDIR, and the Debian package: the same files in
// both, and programs and pages that work from where they were put.
#include "tests/support/files.h"
#include "tests/support/run.h"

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

} // namespace
