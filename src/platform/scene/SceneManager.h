#pragma once
// Scenes by name: a table of scene names to files, loading (at the end of the frame, or now when
// no frame is running), asynchronous loading with a progress value, and the active scene's name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Engine;
class Scene;

class AsyncSceneLoad {
public:
    // 0 to 0.9 while loading; 0.9 while ready and waiting for activation; 1 when active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // While false, a ready scene waits at 0.9 (a loading screen can finish its bar first).
    bool allowActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    std::string file_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int step_ = 0;
    std::string text_;
    std::unique_ptr<Scene> built_;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // The table: {"scenes": {"MainMenu": "scenes/MainMenu.json", ...}} relative to the asset root.
    bool loadTable(const std::string& path);
    void setScene(std::string name, std::string file) { table_[std::move(name)] = std::move(file); }
    bool has(std::string_view name) const { return table_.count(std::string(name)) != 0; }

    // Replaces the active scene. An unknown name or a malformed file logs an error and changes
    // nothing. Inside a frame the change happens at its end.
    bool load(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> loadAsync(std::string_view name);
    bool reload();
    const std::string& activeName() const { return activeName_; }

    // Called by the engine at the end of each frame.
    void endOfFrame();

private:
    bool loadNow(const std::string& name);
    void advance(AsyncSceneLoad& load);
    void activate(std::unique_ptr<Scene> scene, const std::string& name);

    Engine& engine_;
    std::map<std::string, std::string> table_;
    std::string activeName_;
    std::string requested_;
    std::shared_ptr<AsyncSceneLoad> async_;
};

} // namespace eng
