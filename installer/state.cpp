// Every variable of the driver in one struct, so that its values at load are written once, in
// at_load, and a reset copies them back whole. The names the rest of the program uses refer
// into the struct.
#include "installer/state.h"

#include "installer/game_disks.h"
#include "installer/messages.h"

namespace kzp {

namespace {

struct installer_state {
    // The path table: init_program (setup.cpp) puts the drive letters in and fills the
    // destination and the source.
    char installed_q37_file[22];
    char installed_ss1[27];
    char belkora_path[128];
    char ss1_path[128];
    char ss2_path[128];
    char floppy_path[128];
    char dest_path[128];
    std::uint16_t dest_media;
    char source_path[128];
    std::uint16_t source_media;
    // set_game_root, as each floppy operation opens.
    char game_root[4];
    char game_markers[file_groups][full_path_size];
    char game_files[set_files][full_path_size];
    // Cleared as each floppy operation opens; set by its writes, read by its undo.
    game_disk_writes disk_writes;
    char update_paths[2][full_path_size];
    bool set1_read[file_groups];
    // Set by open_with (steps.cpp) when a disk error was given up on before the operation
    // opened; the operation's first read keeps it only when that error ended it, for the stop
    // that follows to say why.
    bool given_up_before_start;
    // Filled in by room_for (room.cpp), the floppy undos (name_left_disks) and the undos that
    // have the run rolled back (end_rolled_back, steps.cpp) as they show them.
    char not_enough_room_disk[64];
    char not_enough_room_size[64];
    char install_left_disks[72];
    const char *left_alert[8];
    // Filled in by the hard install (hard_install.cpp) as it shows the update file it could
    // not set aside.
    char update_not_kept_lines[2][72];
    const char *update_not_kept_alert[3];
    // The floppy switch (floppy_switch.cpp): whether it has the update files of \UPDATE at
    // hand for a game disk that lacks its own, the ones a disk still lacks without them, and
    // the last alert that names those.
    bool updates_at_hand;
    bool update_lacking[2];
    char update_lacking_lines[2][72];
    const char *update_lacking_alert[10];
};

constexpr installer_state at_load = {
    .installed_q37_file = "?:\\BELKORA\\Q37\\PS.EXE",
    .installed_ss1 = "?:\\BELKORA\\Q37\\SS1\\TOP.DAT",
    .belkora_path = "?:\\BELKORA\\Q37",
    .ss1_path = "?:\\BELKORA\\Q37\\SS1",
    .ss2_path = "?:\\BELKORA\\Q37\\SS2",
    .floppy_path = "?:\\",
    .dest_path = "",
    .dest_media = 0,
    .source_path = "",
    .source_media = 0,
    .game_root = "?:\\",
    .game_markers = {},
    .game_files = {},
    .disk_writes = {},
    .update_paths = {},
    .set1_read = {},
    .given_up_before_start = false,
    .not_enough_room_disk = "",
    .not_enough_room_size = "",
    .install_left_disks = "",
    .left_alert = {},
    .update_not_kept_lines = {},
    .update_not_kept_alert = {},
    .updates_at_hand = false,
    .update_lacking = {},
    .update_lacking_lines = {},
    .update_lacking_alert = {},
};

installer_state state = at_load;

} // namespace

char (&installed_q37_file)[22] = state.installed_q37_file;
char (&installed_ss1)[27] = state.installed_ss1;
char (&belkora_path)[128] = state.belkora_path;
char (&ss1_path)[128] = state.ss1_path;
char (&ss2_path)[128] = state.ss2_path;
char (&floppy_path)[128] = state.floppy_path;
char (&dest_path)[128] = state.dest_path;
std::uint16_t &dest_media = state.dest_media;
char (&source_path)[128] = state.source_path;
std::uint16_t &source_media = state.source_media;
char (&game_root)[4] = state.game_root;
char (&game_markers)[file_groups][full_path_size] = state.game_markers;
char (&game_files)[set_files][full_path_size] = state.game_files;
game_disk_writes &disk_writes = state.disk_writes;
char (&update_paths)[2][full_path_size] = state.update_paths;
bool (&set1_read)[file_groups] = state.set1_read;
char (&update_not_kept_lines)[2][72] = state.update_not_kept_lines;
const char *(&update_not_kept_alert)[3] = state.update_not_kept_alert;
bool &updates_at_hand = state.updates_at_hand;
bool (&update_lacking)[2] = state.update_lacking;
char (&update_lacking_lines)[2][72] = state.update_lacking_lines;
const char *(&update_lacking_alert)[10] = state.update_lacking_alert;
bool &given_up_before_start = state.given_up_before_start;
char (&not_enough_room_disk)[64] = state.not_enough_room_disk;
char (&not_enough_room_size)[64] = state.not_enough_room_size;
char (&install_left_disks)[72] = state.install_left_disks;
const char *(&left_alert)[8] = state.left_alert;

void reset_installer_state() {
    state = at_load;
}

} // namespace kzp
