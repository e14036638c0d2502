// DOS's free-space query (interrupt 21h, function 36h), counted in whole clusters as DOS
// counts them: from the disk's own count where --free or --full-at limits it, from the host's
// file system otherwise; and the PC's own queries of a directory's room for new names and of
// how a drive's room is spent.
#include "platform/dos/service.h"
#include "platform/host/journal.h"
#include "platform/seam/files.h"

namespace pc {

namespace {

// 36h answers in 16-bit registers: a larger count reads as the largest one.
std::uint16_t clamp16(std::int64_t n) {
    return static_cast<std::uint16_t>(n < 0 ? 0 : n > 0xFFFF ? 0xFFFF : n);
}

constexpr std::uint32_t sector_bytes = 512;

constexpr std::uint16_t error_not_ready = 21;

} // namespace

bool dos_get_free_space(std::uint8_t drive_code, std::uint16_t *ax, std::uint16_t *bx,
                        std::uint16_t *cx, std::uint16_t *dx) {
    enter_service();
    const int drive = drive_code == 0 ? dos_get_drive() : drive_code - 1;
    if (drive < 0 || drive >= drive_count()) return (*ax = 0xFFFF), false;
    std::int64_t free = 0;
    std::int64_t total = 0;
    std::uint32_t cluster = 0;
    std::uint16_t error = 0;
    const bool ok = serve(
        disk_op::free_space, dos_path{drive, {}}.text(), drive, false, &error,
        [&]() -> attempt {
            const disk_state *disk = disk_in(drive);
            if (disk == nullptr) return critical_error(critical_not_ready);
            cluster = disk_cluster_bytes(disk);
            if (host_volume volume; !volume_at(current_dir, disk_root(disk), volume)) {
                free = volume.available_bytes / cluster;
                total = volume.total_bytes / cluster;
            }
            if (disk_free_clusters(disk) >= 0) free = disk_free_clusters(disk);
            if (disk_clusters(disk) >= 0) total = disk_clusters(disk);
            if (total < free) total = free;
            return success(0);
        },
        path_ignored);
    // A critical error given up on (Fail, or Ignore, which this query cannot honour) reads as
    // an invalid drive, as on DOS.
    if (!ok) return (*ax = 0xFFFF), false;
    // Clusters of less than a sector read as sectors of the cluster's size.
    const std::uint32_t sector = cluster < sector_bytes ? cluster : sector_bytes;
    *ax = static_cast<std::uint16_t>(cluster / sector);
    *bx = clamp16(free);
    *cx = static_cast<std::uint16_t>(sector);
    *dx = clamp16(total);
    return true;
}

bool pc_dir_room(const char *path, std::uint16_t *ax, std::uint16_t *bx) {
    enter_service();
    dos_path dir;
    if (canonical_path(path, dir) != 0) return (*ax = error_path_not_found), false;
    disk_state *disk = disk_in(dir.drive);
    if (disk == nullptr) return (*ax = error_not_ready), false;
    std::string host;
    dir.names.push_back("X"); // resolve_parent resolves all but the last name
    if (resolve_parent(disk, dir, host) != 0) return (*ax = error_path_not_found), false;
    std::int64_t left = 0;
    std::int64_t per_cluster = 0;
    if (!disk_dir_room(disk, host, left, per_cluster)) left = 0xFFFF;
    *ax = clamp16(left);
    *bx = clamp16(per_cluster);
    return true;
}

bool pc_get_room_kind(std::uint8_t drive_code, std::uint8_t *kind) {
    // No disk access: it tells how the room is counted, never what a disk holds.
    const int drive = drive_code == 0 ? dos_get_drive() : drive_code - 1;
    if (drive < 0 || drive >= drive_count()) return false;
    const disk_state *disk = disk_in(drive);
    if (disk == nullptr) return false;
    if (disk_free_clusters(disk) >= 0)
        *kind = room_counted;
    else
        *kind = journal_keeps_old_on_disk(disk_journal(disk)) ? room_host_keeps_old
                                                              : room_host_frees_at_close;
    return true;
}

} // namespace pc
