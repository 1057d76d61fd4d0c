/*
 * Holds the process-wide application state behind static accessors: data folder, settings, quit
 * flag, frame rate, focus, pause and reachability. Most calls just read or set a field of one
 * shared State object, which has no lock. Focus and pause changes are also passed on to the
 * current Runtime when there is one.
 */
#include "platform/engine/Application.h"

#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace engine {

namespace {
struct State {
    std::filesystem::path dataPath;
    ApplicationSettings settings;
    bool quitting = false;
    std::function<void(const std::string&)> openUrl;
    int targetFrameRate = -1;
    bool runInBackground = false;
    // Starts as focused, so a first report of true is no change and is not sent on.
    bool focused = true;
    bool paused = false;
    Application::Reachability reachability = Application::Reachability::ViaLocalAreaNetwork;
};
State& S() {
    // Built on first use, so static initializers in other files can call in here as well.
    static State s;
    return s;
}
}  // namespace

std::filesystem::path Application::DefaultDataPath() {
    // A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
    // result is /home/u/.local/share/drovask; with neither, the temporary folder is used.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "drovask";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "drovask";
    return std::filesystem::temp_directory_path() / "drovask";
}

const std::filesystem::path& Application::PersistentDataPath() {
    // The default is worked out once and kept, so later environment changes have no effect.
    // Setting an empty path brings the default back on the next call.
    if (S().dataPath.empty()) S().dataPath = DefaultDataPath();
    return S().dataPath;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    S().dataPath = std::move(path);
}
const ApplicationSettings& Application::Settings() {
    return S().settings;
}
void Application::SetSettings(ApplicationSettings settings) {
    S().settings = std::move(settings);
}
const std::string& Application::Version() {
    return S().settings.version;
}
const std::string& Application::Identifier() {
    return S().settings.identifier;
}

void Application::Quit() {
    S().quitting = true;
}
bool Application::IsQuitting() {
    return S().quitting;
}
bool Application::IsPlaying() {
    return Runtime::Current() != nullptr;
}

void Application::OpenURL(const std::string& url) {
    if (S().openUrl)
        S().openUrl(url);
    else
        Log("OpenURL (no handler): " + url);
}
void Application::SetOpenURLHook(std::function<void(const std::string&)> hook) {
    S().openUrl = std::move(hook);
}

int Application::TargetFrameRate() {
    return S().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}
bool Application::RunInBackground() {
    return S().runInBackground;
}
void Application::SetRunInBackground(bool on) {
    S().runInBackground = on;
}
bool Application::IsFocused() {
    return S().focused;
}
bool Application::IsPaused() {
    return S().paused;
}

void Application::SetFocus(bool focused) {
    // Repeated reports are dropped, so components hear only real changes. The new value is stored
    // before it is sent, so a handler that asks IsFocused gets the new answer.
    if (S().focused == focused) return;
    S().focused = focused;
    if (Runtime* rt = Runtime::Current()) rt->SendApplicationFocus(focused);
}

void Application::SetPaused(bool paused) {
    if (S().paused == paused) return;
    // Stored first for the same reason as in SetFocus.
    S().paused = paused;
    if (Runtime* rt = Runtime::Current()) rt->SendApplicationPause(paused);
}

Application::Reachability Application::InternetReachability() {
    return S().reachability;
}
void Application::SetInternetReachability(Reachability r) {
    S().reachability = r;
}

}  // namespace engine
