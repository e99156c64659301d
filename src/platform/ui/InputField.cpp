/*
 * Edits one line of UTF-8 text and shows it through a Text component and a placeholder object.
 * Typed text goes through insert and editing keys through key, both only while focused; setText
 * replaces the content at any time. Both text paths pass filter, which applies the content type
 * and the character limit. Changes then run changedText for the listeners and refresh for the
 * display. The caret counts characters (code points), not bytes, so it is converted with
 * utf8::offsetOf before the string is touched.
 */
#include "platform/ui/InputField.h"

#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

template <> struct eng::EnumNames<eng::InputContent> {
    static constexpr std::pair<const char*, eng::InputContent> values[] = {
        {"Standard", eng::InputContent::Standard},   {"Alphanumeric", eng::InputContent::Alphanumeric},
        {"IntegerNumber", eng::InputContent::IntegerNumber}, {"DecimalNumber", eng::InputContent::DecimalNumber},
        {"Email", eng::InputContent::Email},         {"Name", eng::InputContent::Name},
        {"Password", eng::InputContent::Password},   {"Pin", eng::InputContent::Pin}};
};

namespace eng {

// ---------------------------------------------------------------- UTF-8

namespace utf8 {

namespace {
// Length of the sequence starting at s[i], or 0 when it is not valid UTF-8.
size_t sequence(std::string_view s, size_t i) {
    // The cast matters: where char is signed, a byte such as 0xC3 would be negative and pass the
    // test for ASCII below.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte gives the length: 0xE2 starts 3 bytes. A continuation byte (0x80 to 0xBF)
    // cannot start a sequence and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (n == 2 && c < 0xC2) return 0; // overlong
    return n;
}
// Needs the non-zero length that sequence returned for the same position, as nothing is checked
// here. The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
uint32_t decode(std::string_view s, size_t i, size_t n) {
    auto b = [&](size_t k) { return uint32_t(static_cast<unsigned char>(s[k])); };
    if (n == 1) return b(i);
    if (n == 2) return ((b(i) & 0x1F) << 6) | (b(i + 1) & 0x3F);
    if (n == 3) return ((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    return ((b(i) & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
}
} // namespace

// An invalid byte counts as one character. offsetOf steps in the same way, so indices from one fit
// the other.
int length(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        size_t k = sequence(s, i);
        i += k ? k : 1;
        ++n;
    }
    return n;
}

// Byte offset of a character index: in "aé", index 2 is offset 3. An index past the end gives the
// size of the string, and a negative one gives 0.
size_t offsetOf(std::string_view s, int index) {
    size_t i = 0;
    for (int n = 0; n < index && i < s.size(); ++n) {
        size_t k = sequence(s, i);
        i += k ? k : 1;
    }
    return i;
}

// Drops invalid bytes one at a time and resumes at the next, so valid text after a broken sequence
// is kept.
std::string sanitize(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        size_t k = sequence(s, i);
        if (k) out.append(s.substr(i, k));
        i += k ? k : 1;
    }
    return out;
}

// Visits valid characters only, passing the code point and its bytes.
template <class F> void forEach(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        size_t k = sequence(s, i);
        if (k) f(decode(s, i, k), s.substr(i, k));
        i += k ? k : 1;
    }
}

} // namespace utf8

// ---------------------------------------------------------------- the field

void InputField::describe(TypeBuilder<InputField>& t) {
    t.base<Selectable>();
    t.field("text", &InputField::text);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("contentType", &InputField::contentType);
    t.field("readOnly", &InputField::readOnly);
    t.field("textComponent", &InputField::textComponent);
    t.field("placeholder", &InputField::placeholder);
    t.field("caretBlinkRate", &InputField::caretBlinkRate);
    t.field("onValueChanged", &InputField::onValueChanged);
    t.field("onEndEdit", &InputField::onEndEdit);
    t.call("SetText", &InputField::SetText);
}
ENG_REGISTER_COMPONENT(InputField)

std::string InputField::filter(std::string_view s) const {
    std::string out;
    std::string current = text;
    // Without a limit, a very large count stands in. With limit 5 and text "abc", room is 2, so
    // pasting "x\nyz" yields "xy": the newline is dropped without using room.
    int room = characterLimit > 0 ? characterLimit - utf8::length(text) : 1 << 30;
    int pos = caret_;
    auto isDigit = [](uint32_t c) { return c >= '0' && c <= '9'; };
    auto isAsciiLetter = [](uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    bool hasAt = text.find('@') != std::string::npos;
    bool hasDot = text.find('.') != std::string::npos;
    utf8::forEach(s, [&](uint32_t c, std::string_view bytes) {
        if (room <= 0) return;
        if (c < 0x20 || c == 0x7F) return; // one line: no controls, no newlines
        bool ok = true;
        switch (contentType) {
        case InputContent::Standard:
        case InputContent::Password: break;
        case InputContent::Alphanumeric: ok = isAsciiLetter(c) || isDigit(c); break;
        case InputContent::Pin: ok = isDigit(c); break;
        // A minus is accepted only at the very start and only if there is none yet.
        case InputContent::IntegerNumber: ok = isDigit(c) || (c == '-' && pos == 0 && current.find('-') == std::string::npos); break;
        case InputContent::DecimalNumber:
            ok = isDigit(c) || (c == '-' && pos == 0 && current.find('-') == std::string::npos) || (c == '.' && !hasDot);
            // Remembers a point accepted within this same call: "1.2.3" into an empty field
            // becomes "1.23".
            if (c == '.' && ok) hasDot = true;
            break;
        case InputContent::Email:
            // The c < 0x80 test comes first so that the narrowing to char below cannot turn a
            // larger code point into an allowed character.
            ok = c < 0x80 && (isAsciiLetter(c) || isDigit(c) || std::string_view("!#$%&'*+-/=?^_`{|}~.").find(char(c)) != std::string_view::npos ||
                              (c == '@' && !hasAt));
            if (c == '@' && ok) hasAt = true;
            break;
        case InputContent::Name: ok = !isDigit(c) && (c >= 0x80 || isAsciiLetter(c) || c == ' ' || c == '\'' || c == '-' || c == '.'); break;
        }
        if (!ok) return;
        out.append(bytes);
        current.insert(utf8::offsetOf(current, pos), bytes);
        ++pos;
        --room;
    });
    return out;
}

void InputField::setText(std::string_view s) {
    std::string before = text;
    // The text and caret are reset before filtering because filter measures room, signs and points
    // against them; the old content would otherwise count against the new.
    text.clear();
    caret_ = 0;
    text = filter(s);
    caret_ = utf8::length(text);
    // Listeners hear only of a real difference, judged after filtering.
    if (text != before) changedText();
    refresh();
}

void InputField::changedText() {
    // A listener called by invokeAll may destroy this field, so the reference is tested before the
    // member callback is used.
    Ref<InputField> self(this);
    CallArg arg(text);
    UiCall::invokeAll(onValueChanged, gameObject(), &arg);
    if (self && changed) changed(text);
}

// Ignored when unfocused or read-only, unlike setText, which checks neither.
void InputField::insert(std::string_view s) {
    if (!focused_ || readOnly) return;
    std::string add = filter(utf8::sanitize(s));
    if (add.empty()) return;
    text.insert(utf8::offsetOf(text, caret_), add);
    caret_ += utf8::length(add);
    // Restarts the blink so the caret is visible right after typing.
    caretSince_ = Time::unscaledTime();
    changedText();
    refresh();
}

void InputField::key(UiKey k) {
    if (!focused_) return;
    int len = utf8::length(text);
    caretSince_ = Time::unscaledTime();
    switch (k) {
    case UiKey::Backspace:
        if (readOnly || caret_ == 0) return;
        // Erases the bytes between two character offsets: in "aé" with the caret at 2, those are 1
        // and 3, so both bytes of the last character go.
        text.erase(utf8::offsetOf(text, caret_ - 1), utf8::offsetOf(text, caret_) - utf8::offsetOf(text, caret_ - 1));
        --caret_;
        changedText();
        break;
    case UiKey::Delete:
        if (readOnly || caret_ >= len) return;
        text.erase(utf8::offsetOf(text, caret_), utf8::offsetOf(text, caret_ + 1) - utf8::offsetOf(text, caret_));
        // The caret stays put, as the character removed lies after it.
        changedText();
        break;
    case UiKey::Left: caret_ = std::max(0, caret_ - 1); break;
    case UiKey::Right: caret_ = std::min(len, caret_ + 1); break;
    case UiKey::Home: caret_ = 0; break;
    case UiKey::End: caret_ = len; break;
    case UiKey::Enter:
    // Both keys keep the edited text; Escape does not restore the old one. Returning here skips
    // the refresh below, since endEditing does its own.
    case UiKey::Escape: endEditing(); return;
    }
    refresh();
}

void InputField::focus() {
    if (focused_ || !isInteractable()) return;
    // Set before UiSystem is told, so a nested call to focus returns at once.
    focused_ = true;
    caret_ = utf8::length(text);
    caretSince_ = Time::unscaledTime();
    if (UiSystem* ui = UiSystem::current()) ui->focus(this);
    refresh();
}

void InputField::endEditing() {
    if (!focused_) return;
    // Cleared first, so a nested call, for example from a listener that disables the field, does
    // not report the end twice.
    focused_ = false;
    if (UiSystem* ui = UiSystem::current()) ui->unfocus(this);
    refresh();
    Ref<InputField> self(this);
    CallArg arg(text);
    UiCall::invokeAll(onEndEdit, gameObject(), &arg);
    if (self && endEdit) endEdit(text);
}

void InputField::onDisable() {
    Selectable::onDisable();
    // A field disabled while being edited still reports onEndEdit; without focus this does
    // nothing.
    endEditing();
}

void InputField::pointerUp(int finger, Vec2 point, bool inside) {
    Selectable::pointerUp(finger, point, inside);
    if (inside && isInteractable()) focus();
}

std::string InputField::displayText() const {
    if (contentType == InputContent::Password || contentType == InputContent::Pin)
        return std::string(size_t(utf8::length(text)), '*');
    return text;
}

bool InputField::caretVisible(double unscaledTime) const {
    if (!focused_) return false;
    if (caretBlinkRate <= 0) return true;
    // The rate is in blinks per second, the first half of each shown. At rate 2, 0.2 s after the
    // last reset the phase is 0.4 and the caret shows; at 0.3 s it is 0.6 and hidden.
    double phase = std::fmod((unscaledTime - caretSince_) * caretBlinkRate, 1.0);
    return phase < 0.5;
}

void InputField::refresh() {
    if (Text* t = textComponent.get()) {
        std::string shown = displayText();
        // Written only on a difference, which leaves an unchanged Text untouched.
        if (t->text != shown) t->text = shown;
    }
    if (SceneObject* p = placeholder.get()) {
        // The placeholder goes as soon as the field has focus, even while it is still empty.
        bool show = text.empty() && !focused_;
        if (p->activeSelf() != show) p->setActive(show);
    }
}

} // namespace eng
