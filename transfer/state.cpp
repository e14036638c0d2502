// Every variable of the transfer in one struct, so that its values at load are written once,
// in at_load, and a reset copies them back whole. The names the rest of the program uses refer
// into the struct.
#include "transfer/state.h"

#include "transfer/buffers.h"
#include "transfer/passes.h"
#include "transfer/progress.h"

namespace kzp {

namespace {

struct transfer_state {
    // Laid out by init_program (installer/setup.cpp); read_files moves next and left on.
    transfer_buffer buffer1;
    transfer_buffer buffer2;
    transfer_buffer buffer3;
    // Made by init_program; the passes fill in the entries' data and length.
    pc::far_ptr file_list1;
    pc::far_ptr file_list2;
    pc::far_ptr fix_list;
    std::int16_t files_written; // write_files, file by file
    bool failed_replaced;       // write_files, when a file fails
    // Set once by init_program (installer/setup.cpp): the driver's marks, and the names whose
    // old copy steps aside while the new one is written (the update files').
    std::span<const char *const> marks;
    std::span<const char *const> kept_aside;
    // Entries 0 and 2 by read_files and write_files, entry 1 (the copy type) by the driver's
    // read and write steps (installer/steps.cpp).
    const char *copy_message1[4];
    box_record progress_box; // opened by show_progress, taken down by the passes
};

constexpr transfer_state at_load = {
    .buffer1 = {},
    .buffer2 = {},
    .buffer3 = {},
    .file_list1 = pc::null_far,
    .file_list2 = pc::null_far,
    .fix_list = pc::null_far,
    .files_written = 0,
    .failed_replaced = false,
    .marks = {},
    .kept_aside = {},
    .copy_message1 = {nullptr, nullptr, nullptr, nullptr},
    .progress_box = {},
};

transfer_state state = at_load;

} // namespace

transfer_buffer &buffer1 = state.buffer1;
transfer_buffer &buffer2 = state.buffer2;
transfer_buffer &buffer3 = state.buffer3;
pc::far_ptr &file_list1 = state.file_list1;
pc::far_ptr &file_list2 = state.file_list2;
pc::far_ptr &fix_list = state.fix_list;
std::int16_t &files_written = state.files_written;
bool &failed_replaced = state.failed_replaced;
std::span<const char *const> &marks = state.marks;
std::span<const char *const> &kept_aside = state.kept_aside;
const char *(&copy_message1)[4] = state.copy_message1;
box_record &progress_box = state.progress_box;

void reset_transfer_state() {
    state = at_load;
}

} // namespace kzp
