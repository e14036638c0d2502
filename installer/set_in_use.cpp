/*
 * Compares the second entry's loaded data with scenario1, within the length read.
 */
#include "installer/set_in_use.h"

#include "installer/files.h"
#include "ui/strings.h"

namespace kzp {

bool set1_in_use(pc::far_ptr list) {
    const file_entry *mname = list_entry(list, 1);
    return strcmplh_within(scenario1, mname->data, mname->length) != 0;
}

} // namespace kzp
