#include "installer/setup.h"

#include "dos/dskerr.h"
#include "dos/stdio.h"
#include "dos/util.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/variant.h"
#include "startup/startup.h"
#include "transfer/buffers.h"
#include "transfer/passes.h"
#include "ui/alert.h"
#include "ui/boxes.h"
#include "ui/disp.h"
#include "ui/strings.h"

#include <initializer_list>

namespace kzp {

namespace {

[[noreturn]] void refuse(line_list message, const char *esc_label, const char *enter_label) {
    alert(message, esc_label, nullptr, enter_label, nullptr);
    leave_program();
}

// Drives 0, 1, 2, ... until one reports no media kind: the first fixed drive holding the game
// and the first removable drive are taken, and the later of the two decides the destination.
void scan_drives() {
    bool game_found = false;
    bool floppy_taken = false;
    for (std::uint8_t drive = 0;; ++drive) {
        const std::uint16_t media = GetMedia(drive);
        if (media >= 2) break;
        const char letter = static_cast<char>('A' + drive);
        if (media == media_fixed && !game_found) {
            installed_q37_file[0] = letter;
            if (file_exists(installed_q37_file) != 0) {
                game_found = true;
                installed_ss1[0] = ss1_path[0] = ss2_path[0] = belkora_path[0] = letter;
                strcpy(dest_path, belkora_path);
                dest_media = 1;
            }
        } else if (media == media_removable && !floppy_taken) {
            floppy_taken = true;
            floppy_path[0] = letter;
            strcpy(dest_path, floppy_path);
            dest_media = 0;
        }
        if (drive == 25) break;
    }
}

// The list pointer at the buffer's start, one entry per name, then the room that is left.
void make_list(transfer_buffer &buffer, const char *const *names, int count, pc::far_ptr &list) {
    list = buffer.next;
    for (int i = 0; i < count; ++i) {
        strcpy(list_entry(buffer.next, 0)->name, names[i]);
        buffer.next = huge_add(buffer.next, sizeof(file_entry));
        buffer.size -= static_cast<std::int32_t>(sizeof(file_entry));
    }
    buffer.left = buffer.size;
}

} // namespace

void init_program() {
    init_boxes();
    init_diskerr();
    disp_reset();
    disp_setcsr(0xFF00);
    disp_clrscr();
    getpath(source_path);
    source_media = GetMedia(static_cast<std::uint8_t>(source_path[0] - 'A'));
    if (file_exists(variant.program_file) == 0)
        refuse(variant.not_present, exit_to_dos_label, nullptr);
    scan_drives();
    // Without a floppy drive or the game directory there is nowhere to install to.
    if (dest_path[0] == '\0') refuse(no_game_drive, nullptr, exit_to_dos_label);
    if (source_media == media_fixed && dest_media == 0)
        refuse(no_hard_to_floppy, nullptr, exit_to_dos_label);
    if (far_as_long(halloc(-1)) < memory_needed)
        refuse(not_enough_memory, nullptr, exit_to_dos_label);
    for (transfer_buffer *buffer : {&buffer1, &buffer2, &buffer3}) {
        buffer->size = transfer_buffer_size;
        buffer->base = halloc(transfer_buffer_size);
        buffer->next = buffer->base;
    }
    // DOS counts a header paragraph per block, which the check above leaves out: in a narrow
    // case the last block is not there, and no buffer may be used then.
    if (pc::is_null(buffer1.base) || pc::is_null(buffer2.base) || pc::is_null(buffer3.base))
        refuse(not_enough_memory, nullptr, exit_to_dos_label);
    make_list(buffer1, file_names, set_files, file_list1);
    make_list(buffer2, file_names, set_files, file_list2);
    make_list(buffer3, fix_names, update_files, fix_list);
    marks = mark_names;
    kept_aside = fix_names;
}

} // namespace kzp
