#include "tests/support/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace test {

namespace {

struct temp_dirs_state {
    std::uint64_t made = 0;        // the temporary folders made so far
    void (*let_go)() = nullptr;    // what the next removal of one of them calls first, or none
    std::uint64_t let_go_made = 0; // the folders made when let_go was given, the ones it is for
};

temp_dirs_state temp_dirs;

} // namespace

void let_go_before_removal(void (*let_go)()) {
    temp_dirs.let_go = let_go;
    temp_dirs.let_go_made = temp_dirs.made;
}

temp_dir::temp_dir() {
    // A new folder of a name no other holds, made and never taken over as mkdtemp makes it, by
    // the C++ library alone, so that the tests cross-built for Windows make theirs alike.
    static std::mt19937_64 names(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "kzp-test-";
        for (int i = 0; i < 6; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[names() % 36];
        const fs::path path = fs::temp_directory_path() / name;
        std::error_code ec;
        if (fs::create_directory(path, ec)) {
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
            path_ = path.generic_string();
            number_ = ++temp_dirs.made;
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

temp_dir::~temp_dir() {
    if (temp_dirs.let_go != nullptr && number_ <= temp_dirs.let_go_made)
        std::exchange(temp_dirs.let_go, nullptr)();
    std::error_code ec;
    // Read-only files and folders made by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         it != fs::recursive_directory_iterator(); ++it)
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
    // A folder given to the PC as a disk may have a journal beside it, left by a killed run.
    const fs::path p(path_);
    fs::remove_all(p.parent_path() / ("." + p.filename().string() + ".kzp~journal"), ec);
}

void write_file(const std::string &path, const std::string &content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string &path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

void make_dir(const std::string &path) {
    fs::create_directories(path);
}

std::vector<std::string> list_dir(const std::string &path) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a missing folder gives an empty list instead of an exception.
    for (const auto &e : fs::directory_iterator(path, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void set_mode(const std::string &path, unsigned mode) {
    std::error_code ec;
    fs::permissions(path, static_cast<fs::perms>(mode), fs::perm_options::replace, ec);
}

} // namespace test
