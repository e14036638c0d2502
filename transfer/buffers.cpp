#include "transfer/buffers.h"

#include "dos/util.h"
#include "platform/pc.h"

namespace kzp {

namespace {

constexpr auto entry_size = static_cast<std::int32_t>(sizeof(file_entry));

} // namespace

file_entry *list_entry(pc::far_ptr list, int i) {
    // The block was made by DOS and holds entries from its start, back to back.
    return reinterpret_cast<file_entry *>(pc::memory_at(huge_add(list, i * entry_size)));
}

pc::far_ptr entry_pointer(pc::far_ptr list, int a) {
    return huge_add(list, (a - 1) * entry_size);
}

} // namespace kzp
