// Transfer buffers and file lists: each buffer is one memory block that begins with its file
// entries and takes the files' bytes behind them, back to back.
#pragma once

#include "platform/far_ptr.h"

#include <cstdint>

namespace kzp {

struct transfer_buffer {
    pc::far_ptr base;  // the block; its file entries start here
    pc::far_ptr next;  // huge, normalised: where the next file's bytes go
    std::int32_t size; // bytes for file contents: the block less its entries
    std::int32_t left; // bytes still free from next to the end of the block
};

struct file_entry {
    pc::far_ptr data;    // huge, normalised: the file's first byte in the buffer
    std::int32_t length; // bytes of the file held
    char name[16];       // an 8.3 name, NUL-terminated
};
static_assert(sizeof(file_entry) == 24, "a file entry is 24 bytes, as the lists are laid out");

constexpr std::int32_t transfer_buffer_size = 140000;
// buffer1, buffer2 and buffer3, each a block of transfer_buffer_size bytes.
constexpr std::int32_t transfer_buffer_count = 3;

extern transfer_buffer &buffer1;
extern transfer_buffer &buffer2;
extern transfer_buffer &buffer3;
extern pc::far_ptr &file_list1; // the 17 files of a scenario set, in buffer1
extern pc::far_ptr &file_list2; // the same names, in buffer2
extern pc::far_ptr &fix_list;   // the three update files, in buffer3

// Entry i (from 0) of a list.
file_entry *list_entry(pc::far_ptr list, int i);
// The list pointer moved on to entry a (from 1), as a read or write of entries a to b takes it.
pc::far_ptr entry_pointer(pc::far_ptr list, int a);

} // namespace kzp
