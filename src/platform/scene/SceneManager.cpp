/*
 * Maps scene names to files and replaces the active scene, either with a direct load or with an
 * asynchronous one spread over several frame ends. Both ways build a complete new Scene first and
 * call activate after that has succeeded, so malformed content leaves the running scene in place.
 * requested_ and async_ hold the work waiting for endOfFrame, which serves a direct request first.
 */
#include "platform/scene/SceneManager.h"

#include "platform/assets/AssetPaths.h"
#include "platform/log/Log.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplateLibrary.h"

#include <nlohmann/json.hpp>

namespace eng {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

bool SceneManager::loadTable(const std::string& path) {
    auto full = AssetPaths::resolve(path);
    auto text = full ? AssetPaths::readText(*full) : std::nullopt;
    if (!text) {
        Log::error("{}: the scene table cannot be read", path);
        return false;
    }
    try {
        auto doc = nlohmann::json::parse(*text);
        if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_object())
            throw ContentError("needs a \"scenes\" object of names to files");
        // Filled apart from table_, so one bad entry leaves the old table whole. On success the
        // new table replaces everything, including names added through setScene.
        std::map<std::string, std::string> table;
        for (auto it = doc["scenes"].begin(); it != doc["scenes"].end(); ++it) {
            if (!it.value().is_string()) throw ContentError("scene '" + it.key() + "': the file must be a string");
            table[it.key()] = it.value().get<std::string>();
        }
        table_ = std::move(table);
        return true;
    } catch (const std::exception& e) {
        Log::error("{}: {}", path, e.what());
        return false;
    }
}

bool SceneManager::load(std::string_view name) {
    std::string n(name);
    if (!has(n)) {
        Log::error("there is no scene named '{}'", n);
        return false;
    }
    if (engine_.phase() == 0) return loadNow(n);
    // Inside a frame, true means the request was accepted, not that the file is good. A second
    // request in the same frame replaces the first.
    requested_ = n;
    return true;
}

bool SceneManager::reload() {
    if (activeName_.empty()) return false;
    return load(activeName_);
}

bool SceneManager::loadNow(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    try {
        SceneLoader::loadScene(table_.at(name), *scene, engine_.templates());
    } catch (const ContentError& e) {
        Log::error("scene '{}' was not loaded: {}", name, e.what());
        return false;
    }
    activate(std::move(scene), name);
    return true;
}

void SceneManager::activate(std::unique_ptr<Scene> scene, const std::string& name) {
    // Set before the swap, so code that runs during the replacement already sees the new name.
    activeName_ = name;
    engine_.replaceActiveScene(std::move(scene));
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadAsync(std::string_view name) {
    // The caller gets a handle even for an unknown name; that one is already done and failed, and
    // is not queued.
    auto load = std::make_shared<AsyncSceneLoad>();
    load->name_ = std::string(name);
    if (!has(load->name_)) {
        Log::error("there is no scene named '{}'", load->name_);
        load->failed_ = true;
        load->done_ = true;
        return load;
    }
    load->file_ = table_.at(load->name_);
    async_ = load; // a newer request replaces an older one still loading
    return load;
}

// One step a frame: read the file, build the scene, then wait for activation.
void SceneManager::advance(AsyncSceneLoad& load) {
    // With a good file, the first frame end reads the text (0.3) and the second builds the scene
    // (0.9). If activation is allowed, endOfFrame activates it in that same second call. Failures
    // set done_, which makes endOfFrame drop the handle.
    switch (load.step_) {
    case 0: {
        auto full = AssetPaths::resolve(load.file_);
        auto text = full ? AssetPaths::readText(*full) : std::nullopt;
        if (!text) {
            Log::error("scene '{}' was not loaded: {}: the file cannot be read", load.name_, load.file_);
            load.failed_ = load.done_ = true;
            return;
        }
        load.text_ = std::move(*text);
        load.progress_ = 0.3f;
        load.step_ = 1;
        return;
    }
    case 1: {
        auto scene = std::make_unique<Scene>(load.name_);
        try {
            nlohmann::json doc;
            // Syntax errors are converted so that the outer handler reports them like any other
            // content error.
            try {
                doc = nlohmann::json::parse(load.text_);
            } catch (const nlohmann::json::parse_error& e) {
                throw ContentError(load.file_ + ": not valid JSON: " + e.what());
            }
            SceneLoader::loadSceneJson(doc, load.file_, *scene, engine_.templates());
        } catch (const ContentError& e) {
            Log::error("scene '{}' was not loaded: {}", load.name_, e.what());
            load.failed_ = load.done_ = true;
            return;
        }
        load.text_.clear();
        load.built_ = std::move(scene);
        load.progress_ = 0.9f;
        load.step_ = 2;
        return;
    }
    default: return;
    }
}

void SceneManager::endOfFrame() {
    if (!requested_.empty()) {
        // Cleared before loading, so a request made while the new scene is being activated is kept
        // for a later frame end. The pending asynchronous load is dropped in favour of this one.
        std::string name = std::exchange(requested_, {});
        async_.reset();
        loadNow(name);
        return;
    }
    if (async_) {
        auto load = async_;
        if (load->step_ < 2) advance(*load);
        if (load->done_) {
            async_.reset();
            return;
        }
        if (load->step_ == 2 && load->allowActivation) {
            // Released before activation, so a loadAsync call made during it is not wiped
            // afterwards. The local pointer keeps the handle alive for the last two updates.
            async_.reset();
            activate(std::move(load->built_), load->name_);
            load->progress_ = 1.0f;
            load->done_ = true;
        }
    }
}

} // namespace eng
