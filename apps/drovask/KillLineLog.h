#pragma once
// Every kill line the match's kill feed has shown. The feed keeps a line on screen for 5 s only, so a script
// that reads it at the end of a round would miss the kills; this log takes the feed once a frame and keeps the
// kill lines (the join and leave lines carry no icon) in the order they arrived.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/KillFeed.h"

class KillLineLog {
public:
    // The feed is a queue: lines arrive at its end and leave from its front (aged out or over the limit), and
    // a line's timer only falls. The newest line of the last frame, found again from the end with a timer no
    // higher, marks where this frame's new lines begin; when it is gone, every line is new.
    void Take(const std::vector<ActionReport>& feed);
    // [{"killer", "icon", "victim"}], oldest first.
    const nlohmann::json& Lines() const { return lines_; }

private:
    struct Shown {
        std::string left, right;
        int icon = -1;
        float timer = 0;
    };
    std::vector<Shown> shown_;  // the feed as it stood at the last frame
    nlohmann::json lines_ = nlohmann::json::array();
};
