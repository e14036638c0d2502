/*
 * Plays the person at the keyboard: respond turns the text of one screen into the events to send,
 * and run_as_user repeats this for each wait of a session until the program ends or waits too
 * often. The order of the tests in respond matters, since the first text that matches decides the
 * answer. The user object carries counts from screen to screen, so one object serves one run.
 */
#include "tools/proof/user.h"

#include <cstdio>

namespace proof {

namespace {

constexpr int max_waits = 80;

bool offers_enter(const screen &s) {
    return s.contains("\u25C4\u2500\u2518");
} // ◄─┘
bool offers_esc(const screen &s) {
    return s.contains(" Esc-");
}

// The disk number of "Please insert your Q37 Game Disk #N", or 0.
int game_disk_asked(const screen &s) {
    const std::string text = s.text();
    const std::string mark = "Please insert your Q37 Game Disk #";
    const auto at = text.find(mark);
    if (at == std::string::npos || at + mark.size() >= text.size()) return 0;
    // Reads a single character, so "#3" gives 3.
    return text[at + mark.size()] - '0';
}

std::string insert(int slot) {
    return "insert:A:" + std::to_string(slot);
}

} // namespace

bool show_screens = false;

std::vector<std::string> user::respond(const screen &s) {
    if (s.contains("We are finished")) saw_finished = true;
    if (s.contains("Disk Error")) {
        if (plan == dialog_plan::give_up_always && offers_esc(s)) return {"Esc"};
        // The plan is spent on the first dialog that gets here, and later ones are answered as
        // with none. give_up_always comes here only when Esc is not offered.
        if (plan != dialog_plan::none && !planned_done) {
            planned_done = true;
            if (plan == dialog_plan::give_up && offers_esc(s)) return {"Esc"};
            return {offers_enter(s) ? "Enter" : "Esc"};
        }
        return {s.contains("Retry") ? "Enter" : "Esc"};
    }
    // A disk prompt that keeps coming back with the right disk in: give up where one can.
    const int disk = game_disk_asked(s);
    const bool install = s.contains("Please insert the Scenario Installation");
    if (disk > 0 || install) {
        const int slot = install ? w->install_slot() : w->game_slot(disk);
        const std::string prompt = s.text();
        // Counts repeats of the whole screen text: the same prompt four times running gives 0, 1,
        // 2, 3, so the fourth is answered with Esc where offered. A changed text starts again at
        // 0.
        same_prompt = prompt == last_prompt ? same_prompt + 1 : 0;
        if (same_prompt == 0) last_prompt = prompt;
        if (same_prompt >= 3 && offers_esc(s)) return {"Esc"};
        // The drive has no such disk to be given, so no insert is sent, only a key.
        if (slot > w->slots()) return {offers_esc(s) ? "Esc" : "Enter"};
        return {insert(slot), "Enter"};
    }
    // The count is raised before the test and not reset: three tries with Enter, then Esc from the
    // fourth on.
    if (s.contains("could not be removed")) return {++removal_tries <= 3 ? "Enter" : "Esc"};
    if (s.contains("Copy error")) return {"Esc"};
    // An alert that keeps coming back (a put-back that the disk has no room for): leave it
    // where one can, as with a disk prompt.
    const std::string alert = s.text();
    same_alert = alert == last_alert ? same_alert + 1 : 0;
    if (same_alert == 0) last_alert = alert;
    if (same_alert >= 3 && offers_esc(s)) return {"Esc"};
    return {offers_enter(s) ? "Enter" : "Esc"};
}

run_report run_as_user(const world &w, const std::string &binary,
                       const std::vector<std::string> &extra, dialog_plan plan) {
    std::vector<std::string> options = w.options();
    options.insert(options.end(), extra.begin(), extra.end());
    session run(binary, options);
    user u;
    u.w = &w;
    u.plan = plan;
    run_report report;
    screen s;
    while (run.next(s)) {
        if (s.leaving) continue;
        // The wait after the 80th is left unanswered. finish then closes the keys, which lets a
        // program still waiting for one come to its end.
        if (++report.waits > max_waits) {
            report.stuck = true;
            break;
        }
        const std::vector<std::string> events = u.respond(s);
        if (show_screens) {
            std::printf("%s", s.text().c_str());
            for (const std::string &e : events) std::printf("  -> %s\n", e.c_str());
        }
        run.send(events);
    }
    report.end = run.finish();
    report.finished = u.saw_finished;
    return report;
}

} // namespace proof
