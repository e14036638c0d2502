#include "ui/boxes.h"

#include "dos/util.h"
#include "platform/pc.h"
#include "ui/disp.h"

#include <cassert>

namespace kzp {

namespace {

constexpr std::uint8_t top_left = 0xDA;
constexpr std::uint8_t top_right = 0xBF;
constexpr std::uint8_t bottom_left = 0xC0;
constexpr std::uint8_t bottom_right = 0xD9;
constexpr std::uint8_t horizontal = 0xC4;
constexpr std::uint8_t vertical = 0xB3;
constexpr std::uint8_t left_tee = 0xC3;      // a separator's end on the left frame
constexpr std::uint8_t right_tee = 0xB4;     // and on the right
constexpr std::uint8_t shadow_row = 0xDF;    // upper half block
constexpr std::uint8_t shadow_column = 0xDB; // full block

} // namespace

void init_boxes() {
    if (!pc::is_null(box_buffer)) return;
    box_buffer = halloc(box_buffer_size);
    box_buffer_used = 0;
}

void disp_box(box_record *box, std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h) {
    // The caller keeps the box and its shadow on the screen.
    assert(w >= 3 && h >= 2 && x + w <= 79 && y + h <= 24 && "a box off the 80x25 screen");
    erase_critical_box();
    // Past that, a box that would leave the screen is cut down so that its shadow ends on the
    // last column and row: the record then describes what is really there, and the saved area
    // holds only cells of the screen. One with no room left for a frame is neither drawn nor
    // saved.
    if (x + w > 79) w = static_cast<std::uint8_t>(x < 79 ? 79 - x : 0);
    if (y + h > 24) h = static_cast<std::uint8_t>(y < 24 ? 24 - y : 0);
    box->x = static_cast<std::int8_t>(x);
    box->y = static_cast<std::int8_t>(y);
    if (w < 3 || h < 2) {
        box->width = 0;
        box->height = 0;
        box->saved = pc::null_far;
        return;
    }
    box->width = static_cast<std::int8_t>(w + 1);
    box->height = static_cast<std::int8_t>(h + 1);
    save_box(box);
    const auto right = static_cast<std::uint8_t>(x + w - 1);
    const auto bottom = static_cast<std::uint8_t>(y + h - 1);
    disp_putch(top_left, x, y);
    disp_putch(top_right, right, y);
    disp_putch(bottom_left, x, bottom);
    disp_putch(bottom_right, right, bottom);
    disp_fill(horizontal, static_cast<std::uint8_t>(x + 1), y, w - 2u);
    disp_fill(horizontal, static_cast<std::uint8_t>(x + 1), bottom, w - 2u);
    for (std::uint8_t row = y + 1u; row < bottom; ++row) {
        disp_putch(vertical, x, row);
        disp_putch(vertical, right, row);
    }
    disp_fill(shadow_row, static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y + h), w);
    for (std::uint8_t row = y + 1u; row <= bottom; ++row)
        disp_putch(shadow_column, static_cast<std::uint8_t>(x + w), row);
    for (std::uint8_t row = y + 1u; row < bottom; ++row)
        disp_fill(' ', static_cast<std::uint8_t>(x + 1), row, w - 2u);
}

void disp_separator(const box_record *box, int row) {
    const int x = box->x;
    const int w = box->width - 1; // the frame without the shadow column
    disp_putch(left_tee, clip_col(x), clip_row(row));
    disp_putch(right_tee, clip_col(x + w - 1), clip_row(row));
    disp_fill(horizontal, clip_col(x + 1), clip_row(row), static_cast<std::uint16_t>(w - 2));
}

void save_box(box_record *box) {
    if (pc::is_null(box_buffer)) {
        box->saved = pc::null_far;
        return;
    }
    const std::uint16_t size = static_cast<std::uint16_t>(box->width * box->height * 2);
    if (box_buffer_used + size > box_buffer_size) {
        box->saved = pc::null_far; // drawn, but it cannot be taken down
        return;
    }
    box->saved =
        pc::far_ptr{static_cast<std::uint16_t>(box_buffer.off + box_buffer_used), box_buffer.seg};
    box_buffer_used = static_cast<std::uint16_t>(box_buffer_used + size);
    std::uint8_t *area = pc::memory_at(box->saved);
    for (int row = box->y; row < box->y + box->height; ++row) {
        for (int col = box->x; col < box->x + box->width; ++col) {
            const std::uint16_t cell =
                disp_GetCharAttr(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row));
            *area++ = static_cast<std::uint8_t>(cell & 0xFF);
            *area++ = static_cast<std::uint8_t>(cell >> 8);
        }
    }
}

void restore_box(box_record *box) {
    // A waiting notice drawn after this box comes down first; restoring the notice itself
    // must not recurse.
    if (box != &critical_box) erase_critical_box();
    if (!pc::is_null(box->saved)) {
        const std::uint8_t *area = pc::memory_at(box->saved);
        for (int row = box->y; row < box->y + box->height; ++row) {
            for (int col = box->x; col < box->x + box->width; ++col) {
                const std::uint8_t ch = *area++;
                disp_seta(*area++);
                disp_putch(ch, static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row));
            }
        }
    }
    disp_seta(attr_normal);
}

void free_box(box_record *box) {
    if (pc::is_null(box->saved)) return;
    box_buffer_used = static_cast<std::uint16_t>(box->saved.off - box_buffer.off);
    box->saved = pc::null_far;
}

void erase_critical_box() {
    if (critical_recover != 0) {
        restore_box(&critical_box);
        free_box(&critical_box);
    }
    critical_recover = 0;
}

} // namespace kzp
