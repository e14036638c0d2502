#include "platform/base/hidden_names.h"

namespace pc {

namespace {

// What every name the PC may leave in a disk's folders begins with.
constexpr std::string_view ours = ".kzp~";

// ".NAME" and what follows it, for a name kept beside the file or folder NAME.
std::string beside(std::string_view name, std::string_view rest) {
    std::string text = ".";
    text += name;
    text += rest;
    return text;
}

} // namespace

bool hidden_of_ours(std::string_view name) {
    return name.starts_with(ours);
}

std::string temp_prefix(std::string_view pid) {
    std::string text(ours);
    text += pid;
    text += '.';
    return text;
}

std::string journal_name_beside(std::string_view disk_name) {
    return beside(disk_name, journal_name_inside());
}

std::string journal_name_inside() {
    return std::string(ours) + "journal";
}

std::string image_hidden_prefix(std::string_view image_name) {
    return beside(image_name, ours);
}

std::string image_work_name(std::string_view image_name, std::string_view pid) {
    return image_hidden_prefix(image_name) + std::string(pid);
}

std::string image_lock_name(std::string_view image_name) {
    return beside(image_name, ".kzp-lock");
}

std::string image_unsaved_path(std::string_view image_path, std::string_view pid) {
    std::string text(image_path);
    text += ".unsaved-";
    text += pid;
    return text;
}

} // namespace pc
