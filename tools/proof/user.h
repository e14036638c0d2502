// A user at the keyboard: reads each screen and answers as a player would, with the right
// disk at hand for every prompt and Enter wherever Enter goes on.
#pragma once

#include "tools/proof/session.h"
#include "tools/proof/world.h"

#include <string>
#include <vector>

namespace proof {

// How the user answers the disk-error dialogs: none as a user would (Retry where offered), the
// first with Retry or with Esc, or every one with Esc (an error that stays).
enum class dialog_plan { none, retry, give_up, give_up_always };

struct user {
    const world *w = nullptr;
    dialog_plan plan = dialog_plan::none; // how to answer the first disk-error dialog
    bool planned_done = false;
    int removal_tries = 0;
    std::string last_prompt; // the disk prompt answered last, and how often in a row
    int same_prompt = 0;
    std::string last_alert; // the same for any other alert
    int same_alert = 0;
    bool saw_finished = false; // a finished alert was shown: the operation went through

    std::vector<std::string> respond(const screen &s);
};

struct run_report {
    outcome end;
    bool finished = false; // showed a finished alert
    bool stuck = false;    // kept waiting without end
    int waits = 0;
};

// Print every screen and the answer to it (for looking into one run).
extern bool show_screens;

// One run of the world's binary with extra options, answered by the user.
run_report run_as_user(const world &w, const std::string &binary,
                       const std::vector<std::string> &extra, dialog_plan plan);

} // namespace proof
