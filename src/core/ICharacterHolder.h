#pragma once
// The persistent holder of the characters the player owns and picked in the home scene.
namespace eng {
class SceneObject;
}

class ICharacterHolder {
public:
    virtual ~ICharacterHolder() = default;

    // The template of the picked character, or nullptr when none is picked.
    virtual eng::SceneObject* CharacterPicked() const = 0;
    // Rebuilds the list of unlocked characters from the saved store.
    virtual void UpdateUnlockCharacter() = 0;
};
