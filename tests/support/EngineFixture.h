/*
 * Gives each test its own engine, which advances only when frames() ticks it, by 1/60 s unless
 * told otherwise. LogRecorder hears the log only while it exists, so it must be created before the
 * code whose messages matter.
 */
#pragma once
// An engine per test with a fixed frame time, and a log recorder for tests that assert on errors.
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

class LogRecorder {
public:
    LogRecorder() {
        // The sink captures this, so the destructor has to remove it before the recorder's memory
        // goes away. Lines below Warning are dropped.
        id_ = eng::Log::addSink([this](eng::LogLevel level, std::string_view line) {
            if (level >= eng::LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~LogRecorder() { eng::Log::removeSink(id_); }
    bool contains(std::string_view text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int id_;
};

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    eng::Engine engine{eng::EngineConfig{}};

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }
    eng::SceneObject& object(const std::string& name, eng::SceneObject* parent = nullptr) {
        return engine.activeScene().createObject(name, parent);
    }
};

} // namespace test
