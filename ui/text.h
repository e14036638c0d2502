// Text layout of the ALERT module: line lists with their markup. A line list is an array of
// strings ended by a null pointer; an entry ending in '+' continues on the same row.
#pragma once

#include "ui/boxes.h"

#include <cstdint>

namespace kzp {

using line_list = const char *const *;

// Width of the widest row and the number of rows; either pointer may be null.
void get_text_size(line_list lines, std::int8_t *text_width, std::int8_t *text_rows);
// Draws the rows from (x, y) on; writes only the characters of the entries.
void disp_text(line_list lines, std::uint8_t x, std::uint8_t y);
// The choices of an alert on the last row inside the box's frame; a null label is not drawn.
void disp_footer(const box_record *box, const char *esc_label, const char *f1_label,
                 const char *enter_label);

} // namespace kzp
