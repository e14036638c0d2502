// The virtual PC for the pass tests: drive C: on a temporary folder, the box buffer taken,
// transfer buffers laid out as the set-up lays them out, and the dumps of every key wait.
#pragma once

#include "dos/util.h"
#include "platform/pc.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/test_pc.h"
#include "transfer/buffers.h"
#include "transfer/progress.h"
#include "ui/boxes.h"
#include "ui/disp.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

struct transfer_pc {
    temp_dir c;    // drive C:
    temp_dir work; // the dumps, on no drive of the PC

    std::string screens() const { return work / "screens.txt"; }

    // The PC with C: and the further options, these keys and the dumps; the screen empty and
    // blue as the set-up leaves it, the heading's copy type stored as the driver does. One
    // spare Esc follows the keys, so that a wait the test does not expect shows in the dumps
    // and fails the test instead of ending the process.
    void start(const std::string &keys, std::vector<std::string> options = {}) {
        std::vector<std::string> all = {"--fixed",     "C:" + c.path(), "--keys",
                                        keys + " Esc", "--screens",     screens()};
        all.insert(all.end(), options.begin(), options.end());
        start_pc(all);
        kzp::init_boxes();
        kzp::disp_clrscr();
        kzp::copy_message1[1] = "Scenario 2 to +";
    }

    std::vector<dump> dumps() const {
        const std::string text = read_file(screens());
        return text == "<missing>" ? std::vector<dump>{} : parse_dumps(text);
    }
};

// What no pass writes: an entry still holding these was not touched.
constexpr pc::far_ptr untouched_data{0x0BAD, 0x0BAD};
constexpr std::int32_t untouched_length = 0x5A5A5A5A;

// A 140,000-byte block with one entry per name at its start, as the set-up builds a list; the
// entries' data and length hold the untouched marks.
inline kzp::transfer_buffer make_buffer(const std::vector<std::string> &names) {
    kzp::transfer_buffer b{};
    b.base = kzp::halloc(kzp::transfer_buffer_size);
    EXPECT_FALSE(pc::is_null(b.base)) << "no memory for a transfer buffer";
    b.next = b.base;
    b.size = kzp::transfer_buffer_size;
    for (std::size_t i = 0; i < names.size(); ++i) {
        kzp::file_entry *e = kzp::list_entry(b.base, static_cast<int>(i));
        std::memset(e, 0, sizeof *e);
        std::strncpy(e->name, names[i].c_str(), sizeof e->name - 1);
        e->data = untouched_data;
        e->length = untouched_length;
    }
    const auto n = static_cast<std::int32_t>(names.size() * sizeof(kzp::file_entry));
    b.next = kzp::huge_add(b.next, n);
    b.size -= n;
    b.left = b.size;
    return b;
}

inline kzp::file_entry &entry(const kzp::transfer_buffer &b, int i) {
    return *kzp::list_entry(b.base, i);
}

inline bool untouched(const kzp::file_entry &e) {
    return e.data.off == untouched_data.off && e.data.seg == untouched_data.seg &&
           e.length == untouched_length;
}

// The bytes an entry says the buffer holds for its file.
inline std::string held(const kzp::file_entry &e) {
    return e.length > 0 ? bytes_at(e.data, static_cast<std::size_t>(e.length)) : "";
}

// Contents of our own: the name, then every byte value, as long as asked.
inline std::string content(const std::string &name, std::size_t length) {
    std::string bytes = name + ":";
    for (std::size_t i = 0; bytes.size() < length; ++i)
        bytes += static_cast<char>((i * 7 + name.size()) & 0xFF);
    bytes.resize(length);
    return bytes;
}

// The waits whose screen contains the text.
inline int waits_showing(const std::vector<dump> &dumps, const std::string &text) {
    int n = 0;
    for (const dump &d : dumps) n += !d.leaving && d.contains(text);
    return n;
}

} // namespace test
