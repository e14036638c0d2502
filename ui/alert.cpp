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
    // The 14 makes room for "Esc-", "F1-", the Enter arrow and the gaps, labels or not.
    const auto need = static_cast<std::int8_t>(strlen(esc_label) + strlen(f1_label) +
                                               strlen(enter_label) + 14);
    std::int8_t inner = text_width;
    std::int8_t shift = 0;
    if (need > text_width) {
        inner = need;
        shift = static_cast<std::int8_t>((need - text_width) / 2);
    }
    const int h = rows + 4 + (labels ? 2 : 0);
    const int w = inner + 5;
    const int x = 40 - w / 2;
    const int y = 12 - h / 2;
    assert(w <= 78 && h <= 24 && "an alert too large for the screen");
    const auto at = [](int v) { return static_cast<std::uint8_t>(v); };
    disp_box(box, at(x), at(y), at(w), at(h));
    if (labels) {
        const int separator = y + h - 3;
        disp_putch(0xC3, at(x), at(separator));
        disp_putch(0xB4, at(x + w - 1), at(separator));
        disp_fill(0xC4, at(x + 1), at(separator), static_cast<std::uint16_t>(w - 2));
        disp_footer(box, esc_label, f1_label, enter_label);
    }
    disp_text(lines, at(x + shift + 3), at(y + 2));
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
