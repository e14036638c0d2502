// FAT12 as DOS lays it on a floppy: a boot sector with the BIOS parameter block, the FATs,
// the root directory, then the data clusters from cluster 2. Each FAT entry takes 12 bits,
// two entries to three bytes.
#include "platform/host/image_format.h"
#include "platform/base/dos_name_rules.h"

#include <array>
#include <set>

namespace pc {

namespace {

// The standard layouts, as DOS's FORMAT makes them.
struct floppy_layout {
    const char *name;
    std::uint32_t bytes;
    std::uint8_t sectors_per_cluster;
    std::uint16_t root_entries;
    std::uint8_t media;
    std::uint16_t sectors_per_fat;
    std::uint16_t sectors_per_track;
};

// Sizes must differ from row to row, since a layout is picked by the image's size alone; the other
// columns are then compared with the boot sector.
constexpr std::array<floppy_layout, 5> layouts = {{
    {"360K", 368640, 2, 112, 0xFD, 2, 9},
    {"720K", 737280, 2, 112, 0xF9, 3, 9},
    {"1.2M", 1228800, 1, 224, 0xF9, 7, 15},
    {"1.44M", 1474560, 1, 224, 0xF0, 9, 18},
    {"2.88M", 2949120, 2, 240, 0xF0, 9, 36},
}};

constexpr std::uint32_t sector_bytes = 512;
constexpr std::uint32_t entry_bytes = 32;
constexpr std::uint8_t attribute_read_only = 0x01;
constexpr std::uint8_t attribute_volume = 0x08;
constexpr std::uint8_t attribute_directory = 0x10;
// This value contains the volume bit, so it is compared whole and not tested as a flag.
constexpr std::uint8_t attribute_long_name = 0x0F;

// The low byte comes first. The caller sees to it that at + 1 lies within b.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// An entry starts one and a half bytes per cluster into the FAT; an even cluster takes the low 12
// bits of the pair read there, an odd one the high 12. With bytes 3 to 5 being 03 40 00, cluster 2
// reads 0x4003 and gives 3, and cluster 3 reads 0x0040 and gives 4.
std::uint32_t fat_entry(std::span<const std::uint8_t> fat, std::uint32_t cluster) {
    const std::size_t at = cluster + cluster / 2;
    const std::uint32_t pair = le16(fat, at);
    return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
}

bool end_of_chain(std::uint32_t value) {
    // 0xFF7, the mark of a bad cluster, is no end: chain finds it beyond the last cluster and
    // gives up.
    return value >= 0xFF8;
}

// The clusters of a chain from first, or an empty list when it leaves the disk or loops.
std::vector<std::uint32_t> chain(std::span<const std::uint8_t> image, const image_layout &layout,
                                 std::uint32_t first) {
    const auto fat = image.subspan(layout.fat_offset);
    std::vector<std::uint32_t> clusters;
    std::uint32_t c = first;
    while (!end_of_chain(c)) {
        // The range is tested before the FAT is read at c, and it also refuses a free entry (0)
        // met within a chain. A chain without a repeat cannot hold more clusters than the disk
        // has, so a longer one must loop.
        if (c < 2 || c >= layout.clusters + 2 || clusters.size() > layout.clusters) return {};
        clusters.push_back(c);
        c = fat_entry(fat, c);
    }
    return clusters;
}

std::string short_name(std::span<const std::uint8_t> e) {
    std::string base(reinterpret_cast<const char *>(e.data()), 8);
    std::string ext(reinterpret_cast<const char *>(e.data() + 8), 3);
    // A first byte of 0xE5 marks a deleted entry, so a name that really begins with that character
    // is stored with 0x05 instead.
    if (static_cast<std::uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(0xE5);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    // "README  " and "TXT" give README.TXT; a blank extension leaves no dot behind.
    return ext.empty() ? base : base + "." + ext;
}

// Walks the directory tree depth first: list reads the entries of one directory and list_directory
// gathers the bytes of the next one down, each calling the other. The image, layout and entries
// are only referred to, so they must outlive the walker.
struct walker {
    std::span<const std::uint8_t> image;
    const image_layout &layout;
    std::vector<image_entry> &entries;
    std::set<std::uint32_t> seen; // directory clusters already listed, against loops

    // Lists the entries of dir; hidden counts those in use that are no name DOS sees.
    bool list(std::span<const std::uint8_t> dir, const std::string &prefix, std::uint32_t &hidden,
              std::string &reason) {
        for (std::size_t at = 0; at + entry_bytes <= dir.size(); at += entry_bytes) {
            const auto e = dir.subspan(at, entry_bytes);
            if (e[0] == 0x00) return true; // no entries after this one
            if (e[0] == 0xE5) continue;
            // Counted as hidden first and taken back once the name proves visible, so that each
            // early continue below leaves the entry counted.
            ++hidden;
            // "." and ".." lead back to the directory itself and its parent; they take up room but
            // must not be followed.
            if (e[0] == '.') continue;
            const std::uint8_t attributes = e[11];
            if (attributes == attribute_long_name || (attributes & attribute_volume) != 0) continue;
            // A name DOS cannot give is not seen, as on a folder disk, nor anything under it;
            // it stays in the image as it is.
            const std::string name = short_name(e);
            if (!valid_dos_name(name)) continue;
            --hidden;
            image_entry entry;
            entry.path = prefix + name;
            entry.directory = (attributes & attribute_directory) != 0;
            entry.read_only = (attributes & attribute_read_only) != 0;
            // Added before its contents are listed, so a directory stands before everything under
            // it.
            entries.push_back(entry);
            if (!entry.directory) continue;
            const std::uint32_t first = le16(e, 26);
            // A directory may be entered once only. This also bounds the recursion, since every
            // level uses up another first cluster.
            if (!seen.insert(first).second) {
                reason = "directory " + entry.path + " loops";
                return false;
            }
            // The place is kept as an index because the recursion adds to entries, which may move
            // its elements.
            const std::size_t index = entries.size() - 1;
            std::uint32_t names = 0;
            if (!list_directory(first, entry.path + "/", names, reason)) return false;
            entries[index].names = names;
        }
        return true;
    }

    // Lists the directory whose chain starts at first; names is the room it has for them.
    bool list_directory(std::uint32_t first, const std::string &prefix, std::uint32_t &names,
                        std::string &reason) {
        const std::vector<std::uint32_t> clusters = chain(image, layout, first);
        if (clusters.empty()) {
            reason = "directory " + prefix.substr(0, prefix.size() - 1) + " leaves the disk";
            return false;
        }
        std::vector<std::uint8_t> bytes;
        // The clusters of a chain may lie apart, so they are joined into one run of entries for
        // list. Data starts at cluster 2, hence c - 2, and chain has already kept c within the
        // disk.
        for (std::uint32_t c : clusters) {
            const auto part = image.subspan(layout.data_offset + (c - 2) * layout.cluster_bytes,
                                            layout.cluster_bytes);
            bytes.insert(bytes.end(), part.begin(), part.end());
        }
        std::uint32_t hidden = 0;
        if (!list(bytes, prefix, hidden, reason)) return false;
        // Deleted and unused entries count as room, and so do the visible names already there. A
        // directory of one 1024-byte cluster has 32 entries; with "." and ".." hidden, 30 are
        // left.
        names = static_cast<std::uint32_t>(bytes.size() / entry_bytes) - hidden;
        return true;
    }
};

} // namespace

bool floppy_size(std::uint64_t bytes, std::string &reason) {
    for (const floppy_layout &l : layouts)
        if (bytes == l.bytes) return true;
    reason = "size " + std::to_string(bytes) + " is no floppy's (360K, 720K, 1.2M, 1.44M or 2.88M)";
    return false;
}

bool read_layout(std::span<const std::uint8_t> image, image_layout &layout, std::string &reason) {
    if (!floppy_size(image.size(), reason)) return false;
    // Never null after the loop, since floppy_size has just found the same size in the table.
    const floppy_layout *standard = nullptr;
    for (const floppy_layout &l : layouts)
        if (image.size() == l.bytes) standard = &l;
    const std::string floppy = std::string("a ") + standard->name + " floppy";
    // DOS 2 and later start the boot sector with a jump over the parameter block; DOS 1's
    // disks have none, and their layout is only known from the media byte.
    const bool jump = image[0] == 0xE9 || (image[0] == 0xEB && image[2] == 0x90);
    if (!jump || le16(image, 11) == 0) {
        reason = "no BIOS parameter block (an image from before DOS 2?)";
        return false;
    }
    const std::uint16_t bytes_per_sector = le16(image, 11);
    const std::uint8_t sectors_per_cluster = image[13];
    const std::uint16_t reserved = le16(image, 14);
    const std::uint8_t fats = image[16];
    const std::uint16_t root_entries = le16(image, 17);
    const std::uint16_t total_sectors = le16(image, 19);
    const std::uint8_t media = image[21];
    const std::uint16_t sectors_per_fat = le16(image, 22);
    const std::uint16_t sectors_per_track = le16(image, 24);
    const std::uint16_t heads = le16(image, 26);
    // Everything computed below rests on this match: with the fields equal to the table's, the
    // FATs, the root and the data area all lie within the image.
    if (bytes_per_sector != sector_bytes || sectors_per_cluster != standard->sectors_per_cluster ||
        reserved != 1 || fats != 2 || root_entries != standard->root_entries ||
        total_sectors != image.size() / sector_bytes || media != standard->media ||
        sectors_per_fat != standard->sectors_per_fat ||
        sectors_per_track != standard->sectors_per_track || heads != 2) {
        reason = "its BIOS parameter block does not describe " + floppy;
        return false;
    }
    layout.cluster_bytes = sector_bytes * sectors_per_cluster;
    layout.fat_offset = reserved * sector_bytes;
    layout.root_offset = layout.fat_offset + fats * sectors_per_fat * sector_bytes;
    layout.root_entries = root_entries;
    layout.data_offset = layout.root_offset + root_entries * entry_bytes;
    // For 1.44M the FAT is at 512, the root at 512 + 2 * 9 * 512 = 9728 and the data at 9728 + 224
    // * 32 = 16896, which leaves (1474560 - 16896) / 512 = 2847 clusters.
    layout.clusters =
        (static_cast<std::uint32_t>(image.size()) - layout.data_offset) / layout.cluster_bytes;
    const std::uint32_t fat_bytes = sectors_per_fat * sector_bytes;
    const auto fat = image.subspan(layout.fat_offset, fat_bytes);
    const auto copy = image.subspan(layout.fat_offset + fat_bytes, fat_bytes);
    // Nothing tells which copy is right when they differ, so the image is refused; from here on
    // reading the first copy is enough.
    if (!std::equal(fat.begin(), fat.end(), copy.begin())) {
        reason = "damaged FAT: its two copies differ";
        return false;
    }
    // These three bytes are the entries 0 and 1, which belong to no cluster.
    if (fat[0] != media || fat[1] != 0xFF || fat[2] != 0xFF) {
        reason = "damaged FAT: it does not start with the media byte";
        return false;
    }
    // The root has a fixed number of entries, so those that hold no visible name take away from
    // its room for good.
    for (std::uint32_t i = 0; i < root_entries; ++i) {
        const auto e = image.subspan(layout.root_offset + i * entry_bytes, entry_bytes);
        if (e[0] == 0x00) break;
        if (e[0] != 0xE5 && (e[11] == attribute_long_name || (e[11] & attribute_volume) != 0 ||
                             !valid_dos_name(short_name(e))))
            ++layout.root_hidden;
    }
    layout.free_clusters = 0;
    for (std::uint32_t c = 2; c < layout.clusters + 2; ++c) {
        const std::uint32_t v = fat_entry(fat, c);
        if (v == 0) ++layout.free_clusters;
        // On a 1.44M disk the clusters are 2 to 2848, so 1 and 2849 to 0xFF6 are refused, while
        // 0xFF7 (bad) and the end marks pass. Each link is judged alone; a loop in a directory is
        // left to chain.
        if (v == 1 || (v >= layout.clusters + 2 && v < 0xFF7)) {
            reason = "damaged FAT: cluster " + std::to_string(c) + " leads off the disk";
            return false;
        }
    }
    return true;
}

// The layout must be one that read_layout accepted for this same image, as the offsets are used
// unchecked. On false, entries holds what was listed before the failure.
bool list_entries(std::span<const std::uint8_t> image, const image_layout &layout,
                  std::vector<image_entry> &entries, std::string &reason) {
    entries.clear();
    walker w{image, layout, entries, {}};
    std::uint32_t hidden = 0; // the root's room is read_layout's
    return w.list(image.subspan(layout.root_offset, layout.root_entries * entry_bytes), "", hidden,
                  reason);
}

} // namespace pc
