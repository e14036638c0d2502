// BOXES: framed, shadowed boxes over the screen, with the cells under each saved in one
// 8,192-byte buffer used as a stack. Boxes come down in the reverse order of drawing.
#pragma once

#include "platform/far_ptr.h"

#include <cstdint>

namespace kzp {

struct box_record {
    std::int8_t x;      // left column
    std::int8_t y;      // top row
    std::int8_t width;  // columns saved: the box's width plus its shadow column
    std::int8_t height; // rows saved: the box's height plus its shadow row
    pc::far_ptr saved;  // the saved cells in the box buffer, or null when none are held
};

constexpr std::uint16_t box_buffer_size = 8192;

extern pc::far_ptr &box_buffer;        // null until init_boxes
extern std::uint16_t &box_buffer_used; // bytes in use: the top of the stack
extern box_record &critical_box;       // the disk-error waiting notice
extern std::uint8_t &critical_recover; // 1 while that notice is on the screen

void init_boxes();
void disp_box(box_record *box, std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h);
// A line across the box at row, joined to its frame on both sides.
void disp_separator(const box_record *box, int row);
void save_box(box_record *box);
void restore_box(box_record *box); // leaves disp_attr at the normal attribute
void free_box(box_record *box);    // releases the area and every one saved after it
void erase_critical_box();

} // namespace kzp
