#pragma once
// Scenes: content files listed in content/build.json, loaded by build index or name.
//
// Loading a scene destroys the objects of the old one (except those kept with DontDestroyOnLoad), builds
// the new scene's objects (creation steps run at once), makes it the active scene and then calls the
// scene-loaded callbacks. A load requested during a frame happens at the end of that frame; one requested
// outside a frame (say from a creation step while the start-up scene loads) happens at once. Either way
// the destroyed objects read null through handles at once, and their memory stays valid until the end of
// the frame (the next frame for a load outside one), so the callback that asked for the load may go on
// using itself. A load made from inside another load's creation steps wins: the outer scene, already
// unloaded, is not announced.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
struct SceneData;

class Scene {
  public:
    Scene() = default;
    explicit Scene(SceneData* d) : d_(d) {}
    bool IsValid() const;
    const std::string& Name() const;
    // Position in the build list; -1 for scenes made in code.
    int BuildIndex() const;
    bool IsLoaded() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    int RootCount() const;
    bool operator==(const Scene& o) const { return d_ == o.d_; }
    SceneData* Data() const { return d_; }

  private:
    SceneData* d_ = nullptr;
};

enum class LoadSceneMode { Single };

// Progress of an asynchronous scene load.
class AsyncOperation {
  public:
    // 0..1; 1 once done.
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    // Called once, when the load has finished.
    void OnCompleted(std::function<void()> fn);

  private:
    friend class SceneManager;
    friend class Runtime;
    float progress_ = 0;
    bool done_ = false;
    std::vector<std::function<void()>> completed_;
};

class SceneManager {
  public:
    // The build list (content/build.json): index -> scene name.
    static int SceneCountInBuildSettings();
    static std::string SceneNameByBuildIndex(int index);   // empty when out of range
    static int BuildIndexByName(const std::string& name);  // -1 when not listed

    static Scene GetActiveScene();
    // Scenes made in code (tests): empty, not in the build list, becomes the active scene.
    static Scene CreateScene(const std::string& name);

    // False (error logged) when the scene is not in the build list or its file is unreadable.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(const std::string& name);
    // Loads over the next frames; progress rises to 1 and the scene activates at the end of a frame.
    // Null (error logged) for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // Called after a scene has loaded, with the scene (and so its build index).
    static int AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> fn);
    static void RemoveSceneLoaded(int id);
};

}  // namespace engine
