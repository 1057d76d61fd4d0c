#pragma once
// The running application: data folder, version and identifier, quit, focus and pause, frame rate.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

struct ApplicationSettings {
    std::string version = "1.45";
    std::string identifier = "com.drovask.game";
    std::string productName = "Drovask";
    std::string companyName = "Drovask";
};

class Application {
  public:
    // The folder for preferences and saved files (created when first needed).
    static const std::filesystem::path& PersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    // ~/.local/share/drovask (or $XDG_DATA_HOME/drovask).
    static std::filesystem::path DefaultDataPath();

    static const ApplicationSettings& Settings();
    static void SetSettings(ApplicationSettings settings);
    static const std::string& Version();
    static const std::string& Identifier();

    // Asks the frame loop to stop after this frame; OnApplicationQuit runs on every component first.
    static void Quit();
    static bool IsQuitting();
    static bool IsPlaying();

    // Hands a URL to the open-URL hook (the OS bridge sets it); logged when no hook is set.
    static void OpenURL(const std::string& url);
    static void SetOpenURLHook(std::function<void(const std::string&)> hook);

    static int TargetFrameRate();  // -1: as fast as the platform allows
    static void SetTargetFrameRate(int fps);
    static bool RunInBackground();
    static void SetRunInBackground(bool on);
    static bool IsFocused();
    static bool IsPaused();
    // The platform (or a test) reports focus and pause changes; components hear them at once.
    static void SetFocus(bool focused);
    static void SetPaused(bool paused);
    // Internet reachability as the device reports it.
    enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
    static Reachability InternetReachability();
    static void SetInternetReachability(Reachability r);
};

}  // namespace engine
