#include "ui/alert.h"

#include "ui/disp.h"
#include "ui/menu.h"
#include "ui/strings.h"

#include <cassert>

namespace kzp {

void draw_alert(box_record *box, line_list lines, const char *esc_label, const char *f1_label,
                const char *enter_label) {
    std::int8_t text_width = 0;
    std::int8_t rows = 0;
    get_text_size(lines, &text_width, &rows);
    const bool labels = esc_label != nullptr || f1_label != nullptr || enter_label != nullptr;
    // The 14 makes room for "Esc-", "F1-", the Enter arrow and the gaps, labels or not. The
    // labels are counted wide: one so long that strlen wraps must still widen the box.
    const auto need = static_cast<int>(strlen_wide(esc_label) + strlen_wide(f1_label) +
                                       strlen_wide(enter_label) + 14);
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
    h = box->height - 1;
    if (labels) {
        const int separator = y + h - 3;
        disp_separator(box, separator);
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
