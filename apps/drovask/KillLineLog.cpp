/*
 * Turns successive snapshots of the feed into a growing list of kill lines by appending only what
 * follows the previous snapshot's last entry.
 */
#include "apps/drovask/KillLineLog.h"

void KillLineLog::Take(const std::vector<ActionReport>& feed) {
    std::size_t fresh = 0;
    if (!shown_.empty()) {
        const Shown& last = shown_.back();
        for (std::size_t i = feed.size(); i-- > 0;) {
            const ActionReport& l = feed[i];
            // A higher timer means a repeat of the same kill, not the old line.
            if (l.leftText == last.left && l.rightText == last.right && l.middleText == last.icon && l.timer <= last.timer) {
                fresh = i + 1;
                break;
            }
        }
    }
    for (std::size_t i = fresh; i < feed.size(); ++i)
        if (feed[i].middleText != -1)
            lines_.push_back({{"killer", feed[i].leftText}, {"icon", feed[i].middleText}, {"victim", feed[i].rightText}});
    // Entries with icon -1 are kept here too, since the next call may have to match on one.
    shown_.clear();
    for (const ActionReport& l : feed) shown_.push_back({l.leftText, l.rightText, l.middleText, l.timer});
}
