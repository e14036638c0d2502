// The rollback's put-back, path by path, beneath each disk's root.
#include "platform/disk/disk_put_back.h"
#include "platform/base/hidden_names.h"
#include "platform/host/file_io.h"
#include "platform/host/journal_files.h"
#include "platform/seam/files.h"

#include <cstdint>
#include <set>

namespace pc {

namespace {

// What putting one path back came to.
enum class put_back_outcome : std::uint8_t {
    nothing, // the path was as it was before the run already
    changed,
    failed, // the host refused: the path is as the run left it
};

struct put_back_result {
    put_back_outcome outcome = put_back_outcome::nothing;
    host_error error; // why the host refused, when it did
};

// Brings a kept copy back from a journal on another file system than its disk, where no
// rename reaches: its bytes (or a link's target) go under a hidden name of the run beside the
// path, synced, which then takes the path's name. The host's error when the disk will not
// take it (no room, say); nothing of it is left then.
host_error copy_back(const std::string &kept, const reached &r, const std::string &temp) {
    host_info info;
    if (const host_error e = info_at(current_dir, kept, links::no_follow, info)) return e;
    remove_at(r.folder, temp, remove_kind::file); // left by a rollback cut short
    host_error e = info.kind == file_kind::link ? copy_link_at(kept, r.folder, temp)
                                                : copy_file_at(kept, r.folder, temp);
    if (!e) e = rename_at(r.folder, temp, r.folder, r.name);
    if (!e) return {};
    remove_at(r.folder, temp, remove_kind::file);
    return e;
}

// Puts one path back; temp_prefix names the hidden files of the run.
put_back_result put_back(const std::string &dir, const reached &r, const path_notes &p,
                         const std::string &temp_prefix) {
    const auto done = [](const host_error &e) {
        return e ? put_back_result{put_back_outcome::failed, e}
                 : put_back_result{put_back_outcome::changed, {}};
    };
    if (p.saved != "-") {
        const std::string kept = dir + "/" + p.saved;
        if (check_access_at(current_dir, kept, access_check::exists)) return {};
        if (!is_open(r.folder)) return {put_back_outcome::failed, r.missing}; // its folder is gone
        const host_error moved = rename_at(current_dir, kept, r.folder, r.name);
        if (moved != host_errc::cross_device) return done(moved);
        return done(copy_back(kept, r, temp_prefix + "back"));
    }
    if (p.before != "none") return {};
    const std::string now = state_at(r);
    if (now == "none") return {};
    if (now == "d") {
        host_handle made = no_handle;
        open_at(r.folder, r.name,
                {.access = file_access::place, .directory = true, .no_follow = true}, made);
        for (const std::string &name : host_names_at(r.folder, r.name))
            if (is_open(made) && hidden_of_ours(name)) remove_at(made, name, remove_kind::file);
        if (is_open(made)) close_handle(made);
        return done(remove_at(r.folder, r.name, remove_kind::empty_dir));
    }
    const host_error removed = remove_at(r.folder, r.name, remove_kind::file);
    return done(removed == host_errc::not_found ? host_error{} : removed);
}

} // namespace

bool put_back_disks(roll_back_plan &plan, int &count, std::string &message) {
    count = 0;
    const std::string temp_prefix = pc::temp_prefix(plan.pid);
    for (disk_plan &d : plan.disks) {
        std::set<std::string> folders = {""};
        const std::vector<std::string> &order = d.notes.order;
        for (const bool kept_pass : {false, true})
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                const path_notes &p = d.notes.paths[*it];
                if ((p.saved != "-") != kept_pass) continue;
                folders.insert(parent_of(*it));
                const put_back_result done = put_back(d.dir, d.where[*it], p, temp_prefix);
                if (done.outcome == put_back_outcome::failed) {
                    message = "cannot put back " + d.root + "/" + *it + ": " +
                              host_error_text(done.error) + "; the journal " + d.dir +
                              " is kept with what it has not put back (see the README)";
                    return false;
                }
                if (done.outcome == put_back_outcome::changed && !hidden_of_ours(last_name(*it)))
                    ++count;
            }
        // The run's half-written files under hidden names.
        for (const std::string &folder : folders) {
            if (!is_open(d.opened.root)) break;
            host_handle h = no_handle;
            if (folder_beneath(d.opened, folder, h)) continue;
            for (const std::string &name : host_names_at(h, "."))
                if (name.rfind(temp_prefix, 0) == 0) remove_at(h, name, remove_kind::file);
        }
    }
    return true;
}

} // namespace pc
