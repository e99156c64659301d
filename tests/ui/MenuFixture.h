#pragma once
// A level's UI as a level has it: the LevelUI template spawned next to a GameManager, with the UI
// system on a 1280x720 screen, a stand-in for the input router on the object the controls call,
// and a listener that notes when the level started.
#include "core/GameManager.h"
#include "core/GlobalValue.h"
#include "core/IListener.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "ui/MenuManager.h"

#include <string>
#include <vector>

namespace test {

// Has the operation names of the level's input router and notes each call: "MoveLeft(true)".
class InputRouterStandIn : public eng::Component {
    ENG_COMPONENT(InputRouterStandIn)
public:
    std::vector<std::string> calls;

    void MoveLeft(bool isTouch) { note("MoveLeft", isTouch); }
    void MoveRight(bool isTouch) { note("MoveRight", isTouch); }
    void StopMove(int dir) { calls.push_back("StopMove(" + std::to_string(dir) + ")"); }
    void StopMoveForTouch(int dir) { calls.push_back("StopMoveForTouch(" + std::to_string(dir) + ")"); }
    void MoveUp() { calls.push_back("MoveUp"); }
    void MoveDown() { calls.push_back("MoveDown"); }
    void StopLadder() { calls.push_back("StopLadder"); }
    void Jump() { calls.push_back("Jump"); }
    void JumpOff() { calls.push_back("JumpOff"); }
    void AttackButtonDown() { calls.push_back("AttackButtonDown"); }
    void RangeAttackUp() { calls.push_back("RangeAttackUp"); }

private:
    void note(const char* op, bool b) { calls.push_back(std::string(op) + (b ? "(true)" : "(false)")); }
};

// Notes the scaled time at which each IPlay arrived.
class StartEar : public eng::Component, public IListener {
    ENG_COMPONENT(StartEar)
public:
    std::vector<double> plays;
    void IPlay() override;
    void ISuccess() override {}
    void IPause() override {}
    void IUnPause() override {}
    void IGameOver() override {}
    void IOnRespawn() override {}
    void IOnStopMovingOn() override {}
    void IOnStopMovingOff() override {}
};

class MenuTest : public EngineTest {
protected:
    MenuTest() {
        GlobalValue::isMusic = GlobalValue::isSound = true;
        GlobalValue::levelPlaying = -1;
        ui.setScreenSize({1280, 720});
        engine.addSystem(&ui);
    }
    ~MenuTest() override {
        engine.removeSystem(&ui);
        GlobalValue::isMusic = GlobalValue::isSound = true;
        GlobalValue::levelPlaying = -1;
    }

    // The level: a game manager, a listener and the level's UI, created as a scene load creates them.
    void openLevel() {
        gm = &object("GameManager").addComponent<GameManager>();
        ear = &object("Ear").addComponent<StartEar>();
        eng::SceneObject* tpl = engine.templates().load("templates/LevelUI.json");
        ASSERT_TRUE(tpl);
        levelUi = engine.spawn(*tpl);
        ASSERT_TRUE(levelUi);
        menu = levelUi->getComponent<MenuManager>();
        ASSERT_TRUE(menu);
        router = &find("ControllerInput").addComponent<InputRouterStandIn>();
    }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    // An object of the level's UI by name (inactive ones too).
    eng::SceneObject& find(const std::string& name) {
        for (auto* rect : levelUi->getComponentsInChildren<eng::RectTransform>(true))
            if (rect->gameObject().name() == name) return rect->gameObject();
        ADD_FAILURE() << "no UI object " << name;
        return *levelUi;
    }
    bool shown(const std::string& name) { return find(name).activeInHierarchy(); }
    // The centre of an element in screen pixels (the canvas is 1:1 on a 1280x720 screen).
    eng::Vec2 centre(const std::string& name) {
        eng::UiRect r = find(name).getComponent<eng::RectTransform>()->canvasBounds();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    eng::UiSystem ui;
    GameManager* gm = nullptr;
    StartEar* ear = nullptr;
    eng::SceneObject* levelUi = nullptr;
    MenuManager* menu = nullptr;
    InputRouterStandIn* router = nullptr;
};

} // namespace test
