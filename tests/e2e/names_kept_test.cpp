// The player's file names kept: on disks whose names are in lower case (as where an emulator
// mounts a Linux folder), every operation of both builds leaves each file it replaces, sets
// aside or puts back under the host spelling it had, and both sets whole.
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"
#include "tools/proof/user.h"
#include "tools/proof/world.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace proof;
namespace fs = std::filesystem;

struct names_case {
    operation op;
    bool kzp35;
};

std::vector<names_case> all_cases() {
    std::vector<names_case> cases;
    for (const bool kzp35 : {false, true})
        for (const operation op : all_operations) cases.push_back({op, kzp35});
    return cases;
}

std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Renames every file under dir to its lower-case name; the names it gave.
std::set<std::string> lower_every_file(const std::string &dir) {
    std::set<std::string> names;
    std::vector<fs::path> files;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    for (const fs::path &f : files) {
        const fs::path to = f.parent_path() / lower(f.filename().string());
        fs::rename(f, to);
        names.insert(to.string());
    }
    return names;
}

class NamesKept : public ::testing::TestWithParam<names_case> {};

INSTANTIATE_TEST_SUITE_P(Operations, NamesKept, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<names_case> &p) {
                             return std::string(operation_name(p.param.op)) +
                                    (p.param.kzp35 ? "_Kzp35" : "_Kzp");
                         });

TEST_P(NamesKept, EveryFileKeepsItsHostSpelling) {
    test::temp_dir dir;
    const world w = make_world(GetParam().op, GetParam().kzp35, dir / "pc");
    const std::set<std::string> names = lower_every_file(w.root);
    const top_versions tops = tops_before(w);
    const run_report r = run_as_user(
        w, GetParam().kzp35 ? test::kzp35_binary() : test::kzp_binary(), {}, dialog_plan::none);
    ASSERT_TRUE(r.finished) << r.end.err;
    for (const std::string &name : names) {
        const fs::path p(name);
        const fs::path twin = p.parent_path() / upper(p.filename().string());
        EXPECT_TRUE(fs::exists(p)) << name << " is gone";
        EXPECT_FALSE(fs::exists(twin)) << twin.string() << " stands beside " << name;
    }
    EXPECT_EQ(check_invariant(w, tops), "");
}

} // namespace
