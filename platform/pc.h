// The face of the virtual PC: the BIOS and DOS services a real-mode DOS program can call,
// one free function per service. The installer sees the machine only through this header.
//
// Conventions, as on the 8086:
// - A DOS service that reports failure through the carry flag returns false here; the DOS
//   error code is then in *ax, where the register would hold it. On success *ax holds what
//   the service returns in AX.
// - Memory outside the program's own data is conventional memory, reached through
//   segment:offset addresses (`far_ptr`). memory_at() turns one into a host address, as a
//   far pointer dereference does on the PC.
#pragma once

#include "platform/far_ptr.h"
#include "platform/memory_at.h"

#include <cstdint>

namespace pc {

// ---- BIOS video, interrupt 10h (80x25 colour text, page 0 is the only page) ----

void bios_set_mode(std::uint8_t mode);                                       // 00h
void bios_set_cursor_shape(std::uint16_t shape);                             // 01h
void bios_set_cursor(std::uint8_t page, std::uint8_t col, std::uint8_t row); // 02h
void bios_select_page(std::uint8_t page);                                    // 05h
std::uint16_t bios_read_cell(std::uint8_t page); // 08h: AH attr, AL char
// 09h: writes count copies at the cursor, row-major, without moving the cursor; cells past
// the end of the screen are dropped.
void bios_write_cells(std::uint8_t page, std::uint8_t ch, std::uint8_t attr, std::uint16_t count);

// ---- BIOS keyboard, interrupt 16h ----

std::uint16_t bios_read_key(); // 00h: waits; AH scan code, AL character

// ---- DOS, interrupt 21h ----

// What DOS hands an interrupt 24h handler: AH the error flags (bit 7 clear for a disk
// error), AL the drive number of a disk error (0 = A:), DI the error code in its low byte.
struct int24_regs {
    std::uint8_t ah;
    std::uint8_t al;
    std::uint16_t di;
};
// A handler answers with the action code in AL.
enum : std::uint8_t { int24_ignore = 0, int24_retry = 1, int24_abort = 2, int24_fail = 3 };
using int24_handler = std::uint8_t (*)(int24_regs regs);

// 0Dh: writes out what DOS holds for the disks; from then on what the program has written
// stays, even if the run is cut.
void dos_disk_reset();
std::uint8_t dos_get_drive();                                                   // 19h: 0 = A:
void dos_set_vector(std::uint8_t number, int24_handler handler);                // 25h (24h only)
int24_handler dos_get_vector(std::uint8_t number);                              // 35h (24h only)
bool dos_mkdir(const char *path, std::uint16_t *ax);                            // 39h
bool dos_create(const char *path, std::uint16_t attributes, std::uint16_t *ax); // 3Ch
bool dos_open(const char *path, std::uint8_t access, std::uint16_t *ax);        // 3Dh: AL access
bool dos_close(std::uint16_t handle, std::uint16_t *ax);                        // 3Eh
bool dos_read(std::uint16_t handle, far_ptr buffer, std::uint16_t count, std::uint16_t *ax);  // 3Fh
bool dos_write(std::uint16_t handle, far_ptr buffer, std::uint16_t count, std::uint16_t *ax); // 40h
bool dos_delete(const char *path, std::uint16_t *ax);                                         // 41h
// 42h: AL method (0 from the start, 1 from here, 2 from the end), CX:DX offset; *dx_ax the
// new position, or the error code.
bool dos_seek(std::uint16_t handle, std::uint8_t method, std::int32_t offset, std::uint32_t *dx_ax);
// 36h: DL drive (0 = current, 1 = A:). On success *ax sectors per cluster, *bx free clusters,
// *cx bytes per sector, *dx clusters on the disk (counts past FFFFh read as FFFFh); false
// (with *ax = FFFFh) for an invalid drive, or an empty one whose critical error was not retried.
bool dos_get_free_space(std::uint8_t drive_code, std::uint16_t *ax, std::uint16_t *bx,
                        std::uint16_t *cx, std::uint16_t *dx);
// The disk transfer area that find-first fills, laid out as DOS lays it.
struct find_data {
    std::uint8_t reserved[21];
    std::uint8_t attributes;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
    char name[13]; // "NAME.EXT", NUL-terminated
};
// 4Eh: the first file matching path (wildcards * and ? in its last name) and CX attributes
// (10h adds directories); names are taken in alphabetical order. Fails with 2 when nothing
// matches, 3 for a directory that is not there. Served as DOS serves it; the installer does
// not use it yet.
bool dos_find_first(const char *path, std::uint16_t attributes, find_data *dta, std::uint16_t *ax);
// 56h: renames a file within its drive, into another directory of it if asked; fails with 5
// when the new name exists already (DOS's rename does not replace), for a read-only file and
// for a directory, with 17 for another drive.
bool dos_rename(const char *from, const char *to, std::uint16_t *ax);
bool dos_ioctl_removable(std::uint8_t drive_code, std::uint16_t *ax);          // 4408h: 1 = A:
bool dos_get_cwd(std::uint8_t drive_code, char buffer[64], std::uint16_t *ax); // 47h: 0 = current
// 48h: *ax the segment of the new block; on failure *ax the error and *bx the largest block.
bool dos_alloc(std::uint16_t paragraphs, std::uint16_t *ax, std::uint16_t *bx);
// 4Ah: on failure *ax the error and *bx the largest size the block could take.
bool dos_resize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t *ax,
                std::uint16_t *bx);
[[noreturn]] void dos_exit(std::uint8_t code); // 4Ch
std::uint16_t dos_get_psp();                   // 62h

// ---- The virtual PC's own services, which no real PC has ----

// A directory's room for new names, where the PC counts it as the disk's FAT will (a floppy
// image, whose subdirectories grow a cluster at a time, see dos_create): *ax the names the
// directory at path (wildcards none, "A:\SS1" or "\SS1") still takes in the clusters it has,
// *bx the names each cluster more gives it, 0 for a root directory, whose size is fixed. Where
// a directory costs its disk nothing (a host folder), *ax is FFFFh and *bx 0. False, with the
// DOS error in *ax, for a directory that is not there (3) or a drive with no disk in it (21).
// No disk access: it is not traced, and it raises no critical error.
bool pc_dir_room(const char *path, std::uint16_t *ax, std::uint16_t *bx);

// Rolls the run back now instead of committing it: files left open are dropped, and every
// disk the run has changed since it began (or since its last 0Dh) is put back as it was,
// byte for byte, floppy images included, whether it is in a drive or not. True when every
// disk is as before the run. False when that could not all be made (the host refused a step):
// what the run changed stays kept beside the disks, nothing of it is committed, every later
// start tries again and refuses until it can be made, and the program's exit status is 2.
// The run's end then neither commits nor rolls back that run again; a change DOS makes after
// it begins a run of its own.
bool pc_rollback_run();

// How the room that 36h reports for a drive is spent (drive_code: 0 = current, 1 = A:).
// room_counted: the PC counts it as DOS does (--free, an image): a file created over another
// gives the old one's clusters back at once. Otherwise the host's own free space is the limit,
// and a file written over another is written beside it until its close: room_host_frees_at_close
// where the old one's room comes back then, room_host_keeps_old where the PC keeps the old
// bytes on that file system until the run ends, to roll the run back (a journal beside the disk
// on its own file system), so that the room of nothing the run replaces or deletes comes back
// before then. False (with *kind unchanged) for an invalid drive.
enum : std::uint8_t { room_counted = 0, room_host_frees_at_close = 1, room_host_keeps_old = 2 };
bool pc_get_room_kind(std::uint8_t drive_code, std::uint8_t *kind);

} // namespace pc

// The loaded program's entry point, where the loader starts it (the CS:IP of its header).
extern "C" [[noreturn]] void ProgramStart();
