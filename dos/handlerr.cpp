#include "dos/handlerr.h"

#include "dos/setup.h"
#include "ui/alert.h"
#include "ui/boxes.h"

namespace kzp {

namespace {

constexpr const char *please_wait_lines[] = {
    "Please wait while DOS",
    "recovers from this error.",
    nullptr,
};

// Before an operation has named its abort choice, a dialog would offer at most Retry, and
// an error that persists (a damaged disk) would hold the program for good: Esc then gives up
// under this label.
constexpr const char *give_up_label = "Give up";

// The code into the cells of "General failure ##": a digit and a space below 10, else 1 and
// the last digit. Codes above 12 go in full into the wider text.
void write_code(std::int16_t code) {
    const std::size_t at = sizeof("General failure ") - 1;
    // The same test as the choice of the row, so that the text shown always has the code.
    if (code >= 0 && code < disk_error_codes) {
        general_failure[at] = static_cast<char>(code < 10 ? '0' + code : '1');
        general_failure[at + 1] = static_cast<char>(code < 10 ? ' ' : '0' + code % 10);
        return;
    }
    const int value = code & 0xFF;
    const char digits[3] = {static_cast<char>('0' + value / 100),
                            static_cast<char>('0' + value / 10 % 10),
                            static_cast<char>('0' + value % 10)};
    const int first = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        general_failure_wide[at + static_cast<std::size_t>(i)] =
            i + first < 3 ? digits[i + first] : ' ';
}

} // namespace

const line_list please_wait = please_wait_lines;

void init_error_handle(const char *label) {
    critical_label = label;
    critical_flag = 0;
}

std::int16_t handle_error(std::int16_t code) {
    write_code(code);
    const disk_error_row &row =
        code >= 0 && code < disk_error_codes ? disk_errors[code] : wide_error;
    disk_error_lines[1] = row.message;
    std::uint8_t answer = alert_refused;
    if (critical_flag == 0) {
        const char *esc = critical_label;
        // A row with neither Retry nor causes is a notice, which never waits: it needs none.
        if (esc == nullptr && (row.retry != 0 || row.causes != nullptr)) esc = give_up_label;
        answer = alert(disk_error_lines, esc, row.causes != nullptr ? "Possible causes" : nullptr,
                       row.retry != 0 ? "Retry" : nullptr, row.causes);
        if (answer != alert_enter && row.recover != 0) {
            if (row.recover == 1) show_recover_box();
            critical_flag = 1;
        }
    }
    critical_error = answer != alert_enter ? 1 : 0;
    return critical_error == 1 ? 0 : 1;
}

void show_recover_box() {
    erase_critical_box();
    alert(please_wait, &critical_box);
    critical_recover = 1;
}

} // namespace kzp
