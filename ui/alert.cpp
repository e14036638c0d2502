#include "ui/alert.h"

#include "ui/disp.h"
#include "ui/menu.h"
#include "ui/strings.h"

#include <cassert>

namespace kzp {

namespace {

// A label's length, counted wide: a label so long that strlen wraps must still widen the box.
int label_length(const char *label) {
    std::size_t n = 0;
    if (label != nullptr) {
        while (label[n] != '\0') ++n;
    }
    return static_cast<int>(n);
}

} // namespace

void draw_alert(box_record *box, line_list lines, const char *esc_label, const char *f1_label,
                const char *enter_label) {
    std::int8_t text_width = 0;
    std::int8_t rows = 0;
    get_text_size(lines, &text_width, &rows);
    const bool labels = esc_label != nullptr || f1_label != nullptr || enter_label != nullptr;
    // The 14 makes room for "Esc-", "F1-", the Enter arrow and the gaps, labels or not.
    const int need =
        label_length(esc_label) + label_length(f1_label) + label_length(enter_label) + 14;
    int inner = text_width;
    int shift = 0;
    if (need > text_width) {
        inner = need;
        shift = (need - text_width) / 2;
    }
    int h = rows + 4 + (labels ? 2 : 0);
    int w = inner + 5;
    int x = 40 - w / 2;
    int y = 12 - h / 2;
    // The caller keeps its text and labels within what the screen can hold.
    assert(w <= 78 && h <= 24 && "an alert too large for the screen");
    // Otherwise the box is cut down to the screen from its top left corner (disp_box), and all
    // that is drawn falls inside it: taking the alert down then leaves nothing behind.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    disp_box(box, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
             static_cast<std::uint8_t>(w < 255 ? w : 255),
             static_cast<std::uint8_t>(h < 255 ? h : 255));
    w = box->width - 1;
    h = box->height - 1;
    if (labels) {
        const int separator = y + h - 3;
        disp_putch(0xC3, clip_col(x), clip_row(separator));
        disp_putch(0xB4, clip_col(x + w - 1), clip_row(separator));
        disp_fill(0xC4, clip_col(x + 1), clip_row(separator), static_cast<std::uint16_t>(w - 2));
        disp_footer(box, esc_label, f1_label, enter_label);
    }
    disp_text(lines, clip_col(x + shift + 3), clip_row(y + 2));
}

std::uint8_t alert(line_list lines, const char *esc_label, const char *f1_label,
                   const char *enter_label, line_list help) {
    box_record own = {};
    draw_alert(&own, lines, esc_label, f1_label, enter_label);
    std::uint8_t result = alert_refused;
    if (esc_label != nullptr || f1_label != nullptr || enter_label != nullptr) {
        for (;;) {
            const std::uint8_t key = disp_getch();
            if (key == key_esc && esc_label != nullptr) break;
            if (key == key_enter && enter_label != nullptr) {
                result = alert_enter;
                break;
            }
            if (key == key_f1 && f1_label != nullptr && help != nullptr) disp_help(help);
        }
        restore_box(&own);
    }
    // A notice has not been restored: its box stays on the screen, only its cells are let go.
    free_box(&own);
    return result;
}

std::uint8_t alert(line_list lines, box_record *held) {
    draw_alert(held, lines, nullptr, nullptr, nullptr);
    return alert_refused;
}

} // namespace kzp
