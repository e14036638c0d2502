#include "transfer/buffers.h"

#include "dos/util.h"

namespace kzp {

file_entry *list_entry(pc::far_ptr list, int i) {
    // The block was made by DOS and holds entries from its start, 24 bytes apiece.
    return reinterpret_cast<file_entry *>(pc::memory_at(huge_add(list, i * 24)));
}

pc::far_ptr entry_pointer(pc::far_ptr list, int a) {
    return huge_add(list, (a - 1) * 24);
}

} // namespace kzp
