// Bringing the machine up and down: the parts in their order, the current drive and
// directory of --cd, and the process's end.
#include "platform/machine/machine.h"
#include "platform/backends/backend.h"
#include "platform/backends/dumps.h"
#include "platform/backends/floppies.h"
#include "platform/base/warn.h"
#include "platform/disk/disk_ends.h"
#include "platform/dos/critical.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/memory.h"
#include "platform/dos/probes.h"
#include "platform/dos/service.h"
#include "platform/host/file_io.h"
#include "platform/host/journal.h"
#include "platform/seam/files.h"
#include "platform/seam/signals.h"

#include <cstdio>
#include <cstdlib>

namespace pc {

namespace {

struct machine_state {
    backend *out = nullptr;      // the back end chosen at start; none before and after
    bool terminal = false;       // out is the terminal's, as the start chose it
    bool rollback_kept = false;  // pc_rollback_run could not put every disk back: its journals
                                 // stay, no commit may remove them, and the run ends with
                                 // status_not_rolled_back; cleared by each start
    bool images_unsaved = false; // pc_rollback_run left an image's changed disk beside it:
                                 // the run ends with status_image_not_written
};

machine_state machine;

// --cd: a drive letter, then a directory on the disk in it.
bool start_cd(const machine_config &config, std::string &message) {
    std::string cd = config.cd.empty() ? config.first_drive_given + ":\\" : config.cd;
    if (config.cd.empty() && config.first_drive_given.empty()) cd = "A:\\";
    if (cd.size() < 2 || cd[1] != ':') {
        message = config.cd_from + ": expected a drive and a directory such as C:\\KZP, got " + cd;
        return false;
    }
    const int drive = upper_name(cd.substr(0, 1))[0] - 'A';
    if (!drive_exists(drive)) {
        message = config.cd_from + ": no such drive: " + cd.substr(0, 2);
        return false;
    }
    set_current_drive(drive);
    dos_path path;
    std::string with_root = cd.substr(0, 2) + "\\" + cd.substr(2);
    if (canonical_path(with_root.c_str(), path) != 0) {
        message = config.cd_from + ": not a DOS path: " + cd;
        return false;
    }
    if (!path.names.empty()) {
        disk_state *disk = disk_in(drive);
        std::string dir = disk == nullptr ? std::string() : disk_root(disk);
        for (const std::string &name : path.names) {
            if (disk == nullptr) break;
            const host_entry e = find_entry(disk, dir, name);
            if (!e.exists || e.info.kind != file_kind::dir) {
                disk = nullptr;
                break;
            }
            dir = e.path;
        }
        if (disk == nullptr) {
            message = config.cd_from + ": no such directory: " + cd;
            return false;
        }
    }
    std::string cwd;
    for (const std::string &name : path.names) cwd += (cwd.empty() ? "" : "\\") + name;
    drive_cwd(drive) = cwd;
    return true;
}

// The DOS layer's hook as a disk service begins: the back end shows the screen as it sees
// fit, and a run that a signal asked to end ends here, between services.
void show_between_services() {
    const int status = machine.out != nullptr ? machine.out->show_screen() : -1;
    if (status >= 0) end_machine(status);
}

// What the DOS layer's probes take from the options, with the dumps' hook for --dump-at.
probe_options probes_of(const machine_config &config) {
    return probe_options{.faults = config.faults,
                         .trace_file = config.trace_file,
                         .trace_free = config.trace_free,
                         .stop_at = config.stop_at_access,
                         .dump_at = config.dump_at_access,
                         .fault_at = config.fault_at_access,
                         .fault_at_code = config.fault_at_code,
                         .full_at = config.full_at_access,
                         .dump_screen = dump_screen_at_access};
}

// What the dumps and their pictures take from the options.
dump_options dumps_of(const machine_config &config) {
    return dump_options{.screens_file = config.screens_file,
                        .attributes = config.attributes,
                        .pictures_dir = config.pictures_dir,
                        .font_file = config.font_file};
}

// What the back ends show of the floppy drives and change there: the drive table's disks and
// its own disk changes, and the journal's word of what the start rolled back.
floppy_drives shown_floppies() {
    floppy_drives shown;
    shown.b_given = physical_drive(1) == 1;
    for (int drive = 0; drive < 2; ++drive) {
        if (physical_drive(drive) != drive) continue;
        for (int disk = 0; disk < disk_count(drive); ++disk)
            shown.labels[static_cast<std::size_t>(drive)].push_back(disk_label(drive, disk));
    }
    shown.notice = journal_notice();
    shown.inserted_disk = inserted_disk;
    shown.change_disk = change_disk;
    return shown;
}

// DOS's writing out of its buffers, as the commit of what the run wrote. An image that cannot
// take the run's changes (its folder will not take the changed copy, say) is a write fault on
// the drive of its disk, raised through the critical-error vector as DOS raises one while it
// writes out its buffers, and written again at each Retry; given up on, nothing is committed.
void commit_run() {
    while (const disk_state *unwritten = commit_disks())
        if (raise_critical(critical_write_fault, drive_of_disk(unwritten), true) != int24_retry)
            return;
}

} // namespace

bool start_machine(const machine_config &config, std::string &message) {
    set_service_hook(show_between_services);
    machine.rollback_kept = false;
    machine.images_unsaved = false;
    discard_open_files();
    if (machine.out != nullptr) machine.out->end();
    machine.out = nullptr;
    const bool started = [&]() {
        // A machine started again without its own end has not ended well: its run is put back
        // while its disks still hold their folders.
        if (!roll_back_disks(message)) return false;
        if (!start_drives(drive_options{config.floppies, config.fixed}, message)) return false;
        refuse_host_links(config.no_links);
        if (!start_journal(disk_places(), message)) return false;
        if (!open_image_disks(message)) return false;
        if (!start_cd(config, message)) return false;
        start_memory(config.memory_bytes);
        start_critical();
        if (!start_probes(probes_of(config), message)) return false;
        set_floppy_drives(shown_floppies());
        backend *chosen = nullptr;
        const headless_options keys{.events = config.events, .keys_stream = config.keys_stream};
        if (config.headless && (chosen = start_headless(keys, message)) == nullptr) return false;
        if (!start_dumps(dumps_of(config), message)) return false;
        if (!config.headless && (chosen = start_terminal(message)) == nullptr) return false;
        machine.out = chosen;
        machine.terminal = !config.headless;
        return true;
    }();
    // A start that fails leaves no work of the images behind.
    if (std::string ignored; !started) roll_back_disks(ignored);
    return started;
}

void end_machine(int status) {
    // A second signal (a closed terminal's shell passes its SIGHUP on) must not cut the way
    // out short once the back end has given its handlers back.
    block_end_signals();
    // A run the installer asked to roll back and that could not all be put back ends as a run
    // that could not be rolled back, however the program ends.
    if (machine.rollback_kept) status = status_not_rolled_back;
    discard_open_files();
    if (machine.out != nullptr) machine.out->end();
    machine.out = nullptr;
    // A run that ends well (through DOS's exit, status 0) keeps what it wrote, the images
    // taking their last changes first; any other end puts the disks back as they were. So does
    // a run whose changes an image could not take: committed without them it would not be
    // whole (the game disks with the new set, the installation disk without the old).
    const disks_ended ended = end_disks(status == 0);
    if (!ended.unsaved.empty()) std::fputs(ended.unsaved.c_str(), stderr);
    if (status == 0 && (!ended.unsaved.empty() || machine.images_unsaved))
        status = status_image_not_written;
    if (!ended.rolled_back) {
        warn(ended.message);
        status = status_not_rolled_back;
    }
    end_dumps();
    end_probes();
    std::exit(status);
}

void stop_machine() {
    discard_open_files();
    if (machine.out != nullptr) machine.out->end();
    machine.out = nullptr;
    if (std::string message; !roll_back_disks(message)) warn(message);
    stop_drives(); // the disks' folders closed, the journal letting go of them first
    end_dumps();
    end_probes();
}

std::uint16_t bios_read_key() {
    // Without a back end (the machine not started) no key can come.
    if (machine.out == nullptr) end_machine(status_no_more_keys);
    const key_wait wait = machine.out->wait_key();
    if (wait.end_status >= 0) end_machine(wait.end_status);
    // A wait for a key is where a user may change a disk by hand (and press Retry after).
    forget_host_dirs();
    return wait.key;
}

void dos_disk_reset() {
    if (machine.rollback_kept) return;
    commit_run();
}

void dos_exit(std::uint8_t code) {
    dump_screen(true);
    if (!machine.rollback_kept) commit_run();
    end_machine(code);
}

bool pc_rollback_run() {
    // The lines the rollback writes on stderr must not land on the screen curses draws: the
    // terminal is given back while it runs, and taken again after, the screen drawn afresh,
    // the status line naming what was rolled back until the next key.
    const bool terminal = machine.terminal && machine.out != nullptr;
    if (terminal) machine.out->end();
    // What end_machine does for a run that does not end well, without the end: the images'
    // changes go unwritten, then the journals put every disk back.
    discard_open_files();
    const disks_ended ended = end_disks(false);
    if (!ended.unsaved.empty()) std::fputs(ended.unsaved.c_str(), stderr);
    machine.images_unsaved = machine.images_unsaved || !ended.unsaved.empty();
    if (!ended.rolled_back) {
        warn(ended.message);
        machine.rollback_kept = true;
    }
    // DOS goes on with the disks as they are now: what it learnt of them is forgotten, as at a
    // wait for a key, and each image is unpacked afresh, put back or, where the rollback could
    // not be made, as it stands (nothing more may change on the disks then). (The room the PC
    // counts on a folder given --free or --full-at stays as the run left it.)
    forget_host_dirs();
    if (std::string message; !open_image_disks(message)) warn(message);
    if (terminal) {
        std::string message;
        machine.out = start_terminal(message);
        set_floppy_drives(shown_floppies());
    }
    return !machine.rollback_kept;
}

} // namespace pc
