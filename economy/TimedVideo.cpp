/*
 * Runs a chain of video buttons, each with its own waiting time and a turn flag, siradaki. The
 * time of the last press is kept in preferences; TimeLeft turns it into the remaining wait, and
 * IsChestReady uses that to pass the turn along sonrakiTimedVideo. Refresh polls ten times a
 * second and enables a button only when an ad is ready, its wait is over and it has the turn.
 * FreeMoneyManager holds the other three back while the first has the turn.
 */
#include "economy/TimedVideo.h"

#include <charconv>

#include "economy/AdPlacements.h"
#include "foundation/Extension.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

void TimedVideo::Describe(engine::TypeBuilder& t) {
    using V = TimedVideo;
    t.Field("id", &V::id);
    t.Field("msToWait", &V::msToWait);
    t.Field("videoTimer", &V::videoTimer);
    t.Field("videoButton", &V::videoButton);
    t.Field("sonrakiTimedVideo", &V::sonrakiTimedVideo);
    t.Method("WatchVideo", &V::WatchVideo);
}

void FreeMoneyManager::Describe(engine::TypeBuilder& t) {
    using F = FreeMoneyManager;
    t.Field("timedVideoScript_0", &F::timedVideoScript_0);
    t.Field("timedVideoScript_1", &F::timedVideoScript_1);
    t.Field("timedVideoScript_2", &F::timedVideoScript_2);
    t.Field("timedVideoScript_3", &F::timedVideoScript_3);
}

// Ticks are divided by 10000 to get milliseconds, and the result is in seconds. With msToWait at
// 60000 and a press 450000000 ticks ago, 45000 ms have passed and 15 seconds remain. A stored 0
// gives a huge elapsed time, so the result is negative for any ordinary wait.
float TimedVideo::TimeLeft() const {
    std::int64_t now = Extension::LocalTicks();
    // A stored time after now (a clock set back) counts as now: the chest waits its full time again.
    std::int64_t elapsedMs = now > lastVideoOpen ? (now - lastVideoOpen) / 10000 : 0;
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

// Hours are not padded, minutes and seconds are: 3725 gives 1:02:05.
std::string TimedVideo::Clock(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return buf;
}

// More than a query, since each call also moves the turn. A ready video takes it away from the
// next one, a waiting video hands it on. Only id 0 claims the turn for itself; the others depend
// on the video before them.
bool TimedVideo::IsChestReady() {
    if (TimeLeft() < 0) {
        if (videoTimer) videoTimer->SetText("WATCH!");
        if (id == 0) siradaki = true;
        if (sonrakiTimedVideo) sonrakiTimedVideo->siradaki = false;
        return true;
    }
    if (sonrakiTimedVideo) sonrakiTimedVideo->siradaki = true;
    siradaki = false;
    return false;
}

void TimedVideo::Start() {
    std::string stored = PlayerPrefs::GetString(Key(), "0");
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), v);
    // The whole string must be a non-negative number, so "12x" is rejected although it starts with
    // digits. Zero makes the chest ready, as does a missing preference.
    if (ec != std::errc() || p != stored.data() + stored.size() || v < 0) {
        engine::LogWarning("TimedVideo: unreadable " + Key() + "; the chest is ready");
        v = 0;
    }
    lastVideoOpen = v;
    // A stored time after now becomes now.
    if (lastVideoOpen > Extension::LocalTicks()) {
        lastVideoOpen = Extension::LocalTicks();
        PlayerPrefs::SetString(Key(), std::to_string(lastVideoOpen));
    }
    if (!IsChestReady() && videoButton) videoButton->SetIsEnabled(false);
}

void TimedVideo::OnEnable() { StartCoroutine(Refresh()); }

engine::Routine TimedVideo::Refresh() {
    for (;;) {
        if (!AdPlacements::Static || !AdPlacements::Static->gostermeyeHazir) {
            if (videoButton) videoButton->SetIsEnabled(false);
        } else if (videoButton && !videoButton->IsEnabled()) {
            if (IsChestReady()) {
                videoButton->SetIsEnabled(siradaki);
                co_await engine::NextFrame();
            } else if (videoTimer) {
                videoTimer->SetText(Clock(static_cast<int>(TimeLeft())));
            }
        }
        co_await engine::WaitForSeconds(0.1f);
    }
}

void TimedVideo::WatchVideo() {
    // The wait begins at the press and is stored before the ad is requested, so it carries over a
    // restart.
    lastVideoOpen = Extension::LocalTicks();
    PlayerPrefs::SetString(Key(), std::to_string(lastVideoOpen));
    if (videoButton) videoButton->SetIsEnabled(false);
    siradaki = false;
    if (auto* ads = AdPlacements::Static.get()) ads->VideoReklamiGosterMoney(id);
    if (sonrakiTimedVideo) sonrakiTimedVideo->siradaki = true;
}

// The others can regain the turn through IsChestReady, so clearing them once is not enough; Lead
// repeats this at the same 0.1 second pace as Refresh.
void FreeMoneyManager::KeepLead() {
    if (!timedVideoScript_0 || !timedVideoScript_0->siradaki) return;
    for (auto* v : {timedVideoScript_1.get(), timedVideoScript_2.get(), timedVideoScript_3.get()}) {
        if (!v) continue;
        v->siradaki = false;
        if (v->videoButton) v->videoButton->SetIsEnabled(false);
    }
}

engine::Routine FreeMoneyManager::Lead() {
    for (;;) {
        KeepLead();
        co_await engine::WaitForSeconds(0.1f);
    }
}
