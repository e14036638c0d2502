#include "installer/steps.h"

#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "installer/disk_put_back.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/state.h"
#include "installer/undo.h"
#include "transfer/passes.h"
#include "transfer/progress.h"
#include "ui/alert.h"

namespace kzp {

namespace {

void store_copy_type(std::int16_t copy_type) {
    if (copy_type != no_copy_type) copy_message1[1] = copy_types[copy_type];
}

} // namespace

void open_with(const char *abort_label) {
    init_error_handle(abort_label);
    given_up_before_start = critical_error != 0;
}

bool confirm(line_list message, const char *esc_label, const char *enter_label) {
    return alert(message, esc_label, nullptr, enter_label, nullptr) == alert_enter;
}

bool prompt(const char *marker, line_list message, const char *esc_label, const char *enter_label) {
    for (;;) {
        // A disk error given up on while the disk is looked for is the user's Escape at this
        // prompt: the operation ends as that Escape ends it, with what it undoes and says,
        // rather than at its next read with nothing said. One given up on earlier stays for
        // that read to report.
        const std::int16_t earlier = critical_error;
        critical_error = 0;
        // A disk whose mark a cut-off run left under its temporary name is that disk still.
        complete_marks_beside(marker);
        const bool found = file_exists(marker) != 0;
        const bool given_up = critical_error != 0;
        critical_error = earlier;
        if (given_up) return false;
        if (found) return true;
        if (alert(message, esc_label, nullptr, enter_label, nullptr) == alert_refused) return false;
    }
}

bool read(pc::far_ptr list, int a, int b, const char *directory, transfer_buffer *buffer,
          std::int16_t copy_type) {
    store_copy_type(copy_type);
    const bool read_whole = read_files(buffer, directory, entry_pointer(list, a),
                                       static_cast<std::int16_t>(b - a + 1)) != 0;
    // A disk error given up on before the operation opened ends its first read, and the stop
    // that follows says so; any later read is the operation's own.
    given_up_before_start = given_up_before_start && !read_whole && critical_error != 0;
    return read_whole;
}

bool write(pc::far_ptr list, int a, int b, const char *directory, std::int16_t copy_type) {
    store_copy_type(copy_type);
    return write_files(directory, entry_pointer(list, a), static_cast<std::int16_t>(b - a + 1)) !=
           0;
}

void make_directory(const char *path) {
    mkdir(path);
}

void finish(line_list message) {
    // The operation has reached its end: what it wrote stays, even if cut now. A disk that
    // cannot take it (a write fault as the PC writes its disks out, given up on) leaves the
    // run not whole, so it is rolled back, and the last alert says so instead.
    const std::int16_t earlier = critical_error;
    critical_error = 0;
    flush_disks();
    const bool unwritten = critical_error != 0;
    critical_error = earlier;
    if (unwritten) message = roll_back_run() ? unwritten_rolled_back : unwritten_not_rolled_back;
    close_progress();
    alert(message, nullptr, nullptr, return_to_dos, nullptr);
}

void end_rolled_back(const char *head, line_list rolled_back) {
    const bool back = roll_back_run();
    const left_as none[file_groups] = {}; // no disk is named: the lines after head say it all
    name_left_disks(none, head, "", back ? rolled_back : not_rolled_back_tail);
    finish(left_alert);
}

void stop(line_list message) {
    finish(given_up_before_start ? given_up_before : message);
}

} // namespace kzp
