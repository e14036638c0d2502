#include "dos/util.h"

#include "platform/pc.h"

namespace kzp {

pc::far_ptr halloc(std::int32_t size) {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    if (size == -1) {
        // FFFFh paragraphs is more than a PC has, so DOS answers with the largest block.
        pc::dos_alloc(0xFFFF, &ax, &bx);
        // The size travels as a far pointer: BX 9000h gives 90000h bytes, so segment 9, offset 0.
        const std::int32_t bytes = std::int32_t{bx} * 16;
        return pc::far_ptr{static_cast<std::uint16_t>(bytes & 0xFFFF),
                           static_cast<std::uint16_t>(bytes >> 16)};
    }
    // Rounded up in 32 bits, then cut to the 16 bits of DOS's register, as the PC does.
    const auto paragraphs =
        static_cast<std::uint16_t>((static_cast<std::uint32_t>(size) + 15) / 16);
    if (!pc::dos_alloc(paragraphs, &ax, &bx)) return pc::null_far;
    return pc::far_ptr{0, ax};
}

std::int32_t far_as_long(pc::far_ptr p) {
    return static_cast<std::int32_t>(std::uint32_t{p.seg} << 16 | p.off);
}

pc::far_ptr huge_add(pc::far_ptr p, std::int32_t bytes) {
    // Unsigned wrap lets a negative count step back. 1234:000F plus 1 is linear 12350h, giving
    // 1235:0000.
    const std::uint32_t at = pc::linear(p) + static_cast<std::uint32_t>(bytes);
    return pc::far_ptr{static_cast<std::uint16_t>(at & 15), static_cast<std::uint16_t>(at >> 4)};
}

void getpath(char *buffer) {
    const std::uint8_t drive = pc::dos_get_drive();
    buffer[0] = static_cast<char>('A' + drive);
    buffer[1] = ':';
    buffer[2] = '\\';
    std::uint16_t ax = 0;
    // DOS leaves out the drive and the leading backslash, hence the three characters put in before
    // it.
    pc::dos_get_cwd(0, buffer + 3, &ax);
}

std::uint16_t GetMedia(std::uint8_t drive) {
    std::uint16_t ax = 0;
    // DOS takes 0 as the current drive here, so A: must go in as 1.
    pc::dos_ioctl_removable(static_cast<std::uint8_t>(drive + 1), &ax);
    return ax;
}

bool get_disk_room(std::uint8_t drive_code, disk_room *room) {
    std::uint16_t sectors = 0;
    std::uint16_t clusters_free = 0;
    std::uint16_t sector_bytes = 0;
    std::uint16_t clusters = 0;
    if (!pc::dos_get_free_space(drive_code, &sectors, &clusters_free, &sector_bytes, &clusters))
        return false;
    room->cluster = std::int32_t{sectors} * sector_bytes;
    if (room->cluster <= 0) return false;
    room->free = room->cluster * clusters_free;
    // A PC that cannot say is taken to keep every old file's room until the run ends: the
    // most a run can need.
    room->kind = pc::room_host_keeps_old;
    pc::pc_get_room_kind(drive_code, &room->kind);
    return true;
}

bool get_directory_room(const char *directory, directory_room *room) {
    std::uint16_t left = 0;
    std::uint16_t per_cluster = 0;
    if (!pc::pc_dir_room(directory, &left, &per_cluster)) return false;
    room->left = left == 0xFFFF ? -1 : left;
    room->per_cluster = per_cluster;
    return true;
}

} // namespace kzp
