#pragma once
// A one-line text field. A tap focuses it: the caret appears and the platform's text input (the
// soft keyboard on phones) starts; typed text arrives through UiSystem. Enter, a tap elsewhere or
// deactivation ends the editing. The content type filters what can be typed and sets the keyboard
// kind; password and PIN fields show '*' for each character. Limits count characters, not bytes.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Text;

enum class InputContent { Standard, Alphanumeric, IntegerNumber, DecimalNumber, Email, Name, Password, Pin };

enum class UiKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

class InputField : public Selectable {
    ENG_COMPONENT(InputField)
public:
    std::string text;
    int characterLimit = 0; // 0: no limit
    InputContent contentType = InputContent::Standard;
    bool readOnly = false;
    Ref<Text> textComponent;        // shows the text (masked for passwords)
    Ref<SceneObject> placeholder;   // shown while the text is empty
    float caretBlinkRate = 0.85f;   // blinks per second; 0 keeps the caret on
    std::vector<UiCall> onValueChanged; // argument: the new text
    std::vector<UiCall> onEndEdit;      // argument: the final text
    std::function<void(const std::string&)> changed, endEdit;

    // Replaces the text (filtered and cut to the limit like typed text); the caret goes to its end.
    void setText(std::string_view s);
    void SetText(std::string s) { setText(s); }
    const std::string& getText() const { return text; }

    bool isFocused() const { return focused_; }
    void focus();
    void endEditing();
    // Editing, as delivered by UiSystem while focused.
    void insert(std::string_view utf8);
    void key(UiKey k);
    int caret() const { return caret_; } // in characters
    // What the text component shows: the text, or '*' per character for passwords and PINs.
    std::string displayText() const;
    // Whether the caret is drawn now (blinking on unscaled time).
    bool caretVisible(double unscaledTime) const;

    void pointerUp(int finger, Vec2 point, bool inside) override;
    void refresh() override;

protected:
    void onDisable() override;

private:
    // The part of s that may be typed at the caret, given what is already there.
    std::string filter(std::string_view s) const;
    void changedText();

    bool focused_ = false;
    int caret_ = 0;
    double caretSince_ = 0;
};

// UTF-8 helpers the text field needs (invalid bytes are dropped).
namespace utf8 {
int length(std::string_view s);
size_t offsetOf(std::string_view s, int index); // byte offset of the index-th character
std::string sanitize(std::string_view s);
} // namespace utf8

} // namespace eng
