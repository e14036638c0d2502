// Every variable of the user interface in one struct, so that its values at load are written
// once, in at_load, and a reset copies them back whole. The names the rest of the program uses
// refer into the struct.
#include "ui/state.h"

#include "ui/boxes.h"
#include "ui/disp.h"

namespace kzp {

namespace {

struct ui_state {
    std::uint8_t disp_attr;        // disp_seta, and disp_putstr as each '$' flips the highlight
    pc::far_ptr box_buffer;        // init_boxes, once
    std::uint16_t box_buffer_used; // save_box and free_box, as boxes go up and come down
    box_record critical_box;       // the waiting notice, drawn by show_recover_box (dos/)
    std::uint8_t critical_recover; // set by show_recover_box, cleared by erase_critical_box
};

constexpr ui_state at_load = {
    .disp_attr = attr_normal,
    .box_buffer = pc::null_far,
    .box_buffer_used = 0,
    .critical_box = {},
    .critical_recover = 0,
};

ui_state state = at_load;

} // namespace

std::uint8_t &disp_attr = state.disp_attr;
pc::far_ptr &box_buffer = state.box_buffer;
std::uint16_t &box_buffer_used = state.box_buffer_used;
box_record &critical_box = state.critical_box;
std::uint8_t &critical_recover = state.critical_recover;

void reset_ui_state() {
    state = at_load;
}

} // namespace kzp
