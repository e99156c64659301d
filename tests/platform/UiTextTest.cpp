/*
 * Checks the text side of the UI: number texts, line layout, input fields and what gets drawn.
 * Layout tests measure with a fixed width of 10 per character, so their results do not depend on a
 * font. Field tests work through ui: a tap or focus() selects the field, then text and keys edit
 * it at the caret until focus is lost. Drawing tests hand ui.draw a painter that records its
 * calls, so order, alpha and fills can be checked as vertices.
 */
#include "UiFixture.h"

#include "platform/ui/InputField.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiPainter.h"

#include <gtest/gtest.h>

namespace test {
namespace {

// ---------------------------------------------------------------- number texts

TEST(UiNumberFormat, FixedCultureTexts) {
    EXPECT_EQ(eng::NumberFormat::thousands(int64_t(0)), "0");
    EXPECT_EQ(eng::NumberFormat::thousands(int64_t(999)), "999");
    EXPECT_EQ(eng::NumberFormat::thousands(int64_t(5000)), "5,000");
    EXPECT_EQ(eng::NumberFormat::thousands(int64_t(50000)), "50,000");
    EXPECT_EQ(eng::NumberFormat::thousands(int64_t(1234567)), "1,234,567");
    EXPECT_EQ(eng::NumberFormat::thousands(int64_t(-6234)), "-6,234");
    // The magnitude 2^63 does not fit in int64_t, so plain negation would overflow here.
    EXPECT_EQ(eng::NumberFormat::thousands(INT64_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(eng::NumberFormat::thousands(1234.5, 2), "1,234.50");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(eng::NumberFormat::thousands(-0.001, 2), "0.00");
    // Rounding comes before grouping: the carry adds a digit and with it a second comma.
    EXPECT_EQ(eng::NumberFormat::thousands(999999.5, 0), "1,000,000");

    EXPECT_EQ(eng::NumberFormat::padded(42, 5), "00042");
    EXPECT_EQ(eng::NumberFormat::padded(123456, 5), "123456");
    EXPECT_EQ(eng::NumberFormat::padded(7, 2), "07");
    // The width counts digits without the sign, so -7 still gets three.
    EXPECT_EQ(eng::NumberFormat::padded(-7, 3), "-007");

    EXPECT_EQ(eng::NumberFormat::general(5), "5");
    EXPECT_EQ(eng::NumberFormat::general(500), "500");
    EXPECT_EQ(eng::NumberFormat::general(2.5), "2.5");
    // A float gets the shortest text that reads back as the same float; widened to double first,
    // 0.1f would show as 0.10000000149011612.
    EXPECT_EQ(eng::NumberFormat::general(0.1f), "0.1");
    EXPECT_EQ(eng::NumberFormat::general(0.65f * 100), "65");
    EXPECT_EQ(eng::NumberFormat::general(100.0f / 3), "33.333332");
    EXPECT_EQ(eng::NumberFormat::general(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(eng::NumberFormat::general(1e21), "1E+21");
    EXPECT_EQ(eng::NumberFormat::general(-0.0), "0");

    EXPECT_EQ(eng::NumberFormat::minutesSeconds(0), "0:00");
    EXPECT_EQ(eng::NumberFormat::minutesSeconds(75), "1:15");
    // Seconds are cut, not rounded, so 59.9 stays in its minute. Minutes run past 59 without
    // hours, and a negative time shows as zero.
    EXPECT_EQ(eng::NumberFormat::minutesSeconds(59.9), "0:59");
    EXPECT_EQ(eng::NumberFormat::minutesSeconds(3600), "60:00");
    EXPECT_EQ(eng::NumberFormat::minutesSeconds(-3), "0:00");
}

// ---------------------------------------------------------------- layout

// Every character is 10 pixels wide.
float fixedWidth(std::string_view s) { return 10.0f * float(eng::utf8::length(s)); }

// Returns the laid-out lines as strings. begin and end are byte offsets into text, which is why
// substr can cut at them even when characters take several bytes.
std::vector<std::string> lineTexts(std::string_view text, float width, bool wrap) {
    auto lines = eng::TextLayout::layout(text, {0, 0, width, 100}, eng::TextAlign::UpperLeft, wrap, 20, fixedWidth);
    std::vector<std::string> out;
    for (auto& l : lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

TEST(UiTextLayout, WrapsAtSpacesAndCutsLongWords) {
    using V = std::vector<std::string>;
    // Ten characters fit in 100. "You Got" has 7 and adding "50,000" would make 14, so the line
    // breaks there, and the space at the break belongs to neither line.
    EXPECT_EQ(lineTexts("You Got 50,000 Coins", 100, true), (V{"You Got", "50,000", "Coins"}));
    EXPECT_EQ(lineTexts("You Got 50,000 Coins", 100, false), (V{"You Got 50,000 Coins"}));
    EXPECT_EQ(lineTexts("two\nlines", 500, true), (V{"two", "lines"}));
    // With no space to break at, the word is cut every 50 / 10 = 5 characters.
    EXPECT_EQ(lineTexts("abcdefghijkl", 50, true), (V{"abcde", "fghij", "kl"}));
    EXPECT_EQ(lineTexts("héllo wörld", 60, true), (V{"héllo", "wörld"})) << "widths count characters, not bytes";
    // An empty text still yields one empty line, not zero lines.
    EXPECT_EQ(lineTexts("", 60, true), (V{""}));
}

TEST(UiTextLayout, AlignmentPlacesLinesInTheBox) {
    eng::UiRect box{100, 50, 200, 100};
    // The text is 40 wide and 20 high, so x = 100 + (200 - 40) / 2 = 180 and y = 50 + (100 - 20) /
    // 2 = 90.
    auto center = eng::TextLayout::layout("abcd", box, eng::TextAlign::MiddleCenter, true, 20, fixedWidth);
    EXPECT_FLOAT_EQ(center[0].position.x, 180);
    EXPECT_FLOAT_EQ(center[0].position.y, 90);
    // Flush with the right and bottom edges: 300 - 40 = 260 and 150 - 20 = 130. The caret after
    // two characters is then at 260 + 20 = 280.
    auto lower = eng::TextLayout::layout("abcd", box, eng::TextAlign::LowerRight, true, 20, fixedWidth);
    EXPECT_FLOAT_EQ(lower[0].position.x, 260);
    EXPECT_FLOAT_EQ(lower[0].position.y, 130);
    auto caret = eng::TextLayout::caretPosition("abcd", lower, 2, 20, box, eng::TextAlign::LowerRight, fixedWidth);
    EXPECT_FLOAT_EQ(caret.x, 280);
}

// ---------------------------------------------------------------- text fields

class UiFieldTest : public UiTest {
protected:
    // Builds a new canvas on each call, with a field at (100, 100), 400 by 60, and two child
    // texts. A limit of 0 means no limit. The switch records when the keyboard is asked to start
    // or stop.
    eng::InputField& field(eng::InputContent type = eng::InputContent::Standard, int limit = 0) {
        eng::SceneObject& c = canvas("Canvas");
        eng::SceneObject& o = element("Field", c, 100, 100, 400, 60);
        o.addComponent<eng::Image>();
        eng::SceneObject& t = element("Text", o, 0, 0, 400, 60);
        eng::SceneObject& hint = element("Hint", o, 0, 0, 400, 60);
        hint.addComponent<eng::Text>().text = "e-mail";
        auto& f = o.addComponent<eng::InputField>();
        f.textComponent = &t.addComponent<eng::Text>();
        f.placeholder = &hint;
        f.contentType = type;
        f.characterLimit = limit;
        ui.textInputSwitch = [this](bool on, const eng::InputField&) { keyboard.push_back(on); };
        return f;
    }
    std::vector<bool> keyboard;
};

TEST_F(UiFieldTest, TapFocusesAndStartsTheKeyboardTypingEditsTapElsewhereEnds) {
    eng::InputField& f = field();
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    f.onEndEdit.push_back(call(target, "Say"));
    ui.textInput("ignored"); // nothing focused yet
    tap({200, 130});
    ASSERT_TRUE(f.isFocused());
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    ui.textInput("John");
    ui.textInput(" Smith");
    // "John Smith" becomes "John Smit", then "ohn Smit" with the caret at 0. End and Left put it
    // at 7, before the t, and typing X moves it to 8.
    ui.key(eng::UiKey::Backspace);
    ui.key(eng::UiKey::Home);
    ui.key(eng::UiKey::Delete);
    ui.key(eng::UiKey::End);
    ui.key(eng::UiKey::Left);
    ui.textInput("X");
    EXPECT_EQ(f.text, "ohn SmiXt");
    EXPECT_EQ(f.caret(), 8);
    frames(1);
    EXPECT_EQ(f.textComponent->text, "ohn SmiXt");
    EXPECT_FALSE(f.placeholder->activeSelf());

    // Losing focus stops the keyboard and calls onEndEdit once. No argument is bound, so Say
    // receives the edited text.
    tap({900, 600}); // nowhere
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe.heard, std::vector<std::string>{"Say:ohn SmiXt"});
    ui.textInput("more");
    EXPECT_EQ(f.text, "ohn SmiXt");
}

TEST_F(UiFieldTest, ContentTypesFilterWhatCanBeTyped) {
    struct Case {
        eng::InputContent type;
        int limit;
        const char* typed;
        const char* kept;
        const char* shown;
    };
    // Filtering depends on what was kept before: a second @, a second dot or a minus after the
    // start is dropped. Masks and limits count characters, not bytes, so "pässw" shows five stars
    // and "日本語" keeps two characters.
    const Case cases[] = {
        {eng::InputContent::Standard, 0, "Ünïcode ok\ttab", "Ünïcode oktab", "Ünïcode oktab"},
        {eng::InputContent::Email, 0, "a b@c@d.e", "ab@cd.e", "ab@cd.e"},
        {eng::InputContent::IntegerNumber, 0, "-12-3x4", "-1234", "-1234"},
        {eng::InputContent::DecimalNumber, 0, "3.1.4", "3.14", "3.14"},
        {eng::InputContent::Pin, 3, "12a345", "123", "***"},
        {eng::InputContent::Password, 0, "pässw", "pässw", "*****"},
        {eng::InputContent::Name, 0, "Anne-Marie O'Neil 3", "Anne-Marie O'Neil ", "Anne-Marie O'Neil "},
        {eng::InputContent::Standard, 5, "123456789", "12345", "12345"},
        {eng::InputContent::Standard, 2, "日本語", "日本", "日本"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        eng::InputField& f = field(k.type, k.limit);
        f.focus();
        ui.textInput(k.typed);
        EXPECT_EQ(f.text, k.kept);
        EXPECT_EQ(f.displayText(), k.shown);
        // The field's parent is the canvas, so destroying it takes the whole tree away before the
        // next case builds another.
        engine.destroy(f.gameObject().parentObject() ? *f.gameObject().parentObject() : f.gameObject());
        frames(1);
    }
}

TEST_F(UiFieldTest, SetTextFromCodeIsFilteredAndBrokenBytesAreDropped) {
    eng::InputField& f = field(eng::InputContent::Standard, 8);
    f.setText("Card holder name");
    EXPECT_EQ(f.text, "Card hol");
    f.setText("");
    EXPECT_TRUE(f.text.empty());
    f.focus();
    // The literal is split because b is a hex digit and would otherwise join the \xc3 escape. \xff
    // is never valid in UTF-8 and \xc3 needs a continuation byte after it, so both are dropped
    // while the b stays.
    ui.textInput(std::string("a\xff\xc3") + "b");
    EXPECT_EQ(f.text, "ab");
}

TEST_F(UiFieldTest, HidingTheFocusedFieldEndsEditingAndStopsTheKeyboard) {
    eng::InputField& f = field();
    tap({200, 130});
    ASSERT_TRUE(f.isFocused());
    // No frame is run, so hiding the object must itself end the focus and stop the keyboard.
    f.gameObject().setActive(false);
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    EXPECT_EQ(ui.focusedField(), nullptr);
}

// ---------------------------------------------------------------- drawing without a renderer

// Records what the UI draws.
class RecordingPainter : public eng::UiPainter {
public:
    struct Call {
        std::string sprite;
        std::vector<eng::UiVertex> vertices;
    };
    std::vector<Call> triangles;
    std::vector<std::string> texts;
    void drawTriangles(const std::string& sprite, const std::vector<eng::UiVertex>& v, const std::vector<int>&) override {
        triangles.push_back({sprite, v});
    }
    // The 2:1 shape is what the aspect test below counts on.
    std::optional<eng::Vec2> spriteSize(const std::string&) override { return eng::Vec2{100, 50}; }
    float textWidth(const std::string&, float, std::string_view s) override { return fixedWidth(s); }
    float lineHeight(const std::string&, float px) override { return px; }
    void drawText(const std::string&, float, std::string_view s, eng::Vec2, eng::Color) override { texts.emplace_back(s); }
};

TEST_F(UiTest, DrawsInHierarchyOrderWithGroupAlphaTintAndFills) {
    eng::SceneObject& c = canvas("Canvas");
    eng::SceneObject& panel = element("Panel", c, 0, 0, 400, 400);
    panel.addComponent<eng::Image>().color = {1, 0, 0, 1};
    panel.addComponent<eng::CanvasGroup>().alpha = 0.5f;
    eng::SceneObject& wheel = element("Wheel", panel, 100, 100, 200, 200);
    auto& img = wheel.addComponent<eng::Image>();
    img.sprite = "art/ui#controls/jump";
    img.fillMethod = eng::FillMethod::Radial;
    img.fillOrigin = 2; // top
    img.fillAmount = 0.25f;
    eng::SceneObject& hidden = element("Hidden", panel, 0, 0, 10, 10);
    hidden.addComponent<eng::Image>();
    hidden.setActive(false);
    eng::Button& b = button("B", c, 500, 0, 100, 100);
    b.interactable = false;

    RecordingPainter p;
    ui.draw(p);
    // Panel, Wheel and B, in tree order; Hidden is inactive and adds no call. Panel's alpha is 1 *
    // 0.5.
    ASSERT_EQ(p.triangles.size(), 3u);
    EXPECT_FLOAT_EQ(p.triangles[0].vertices[0].color.a, 0.5f);
    // A quarter turn clockwise from the top: the top-right quarter of the wheel.
    for (auto& v : p.triangles[1].vertices) {
        EXPECT_GE(v.position.x, 200 - 1e-3f);
        EXPECT_LE(v.position.y, 200 + 1e-3f);
    }
    EXPECT_EQ(p.triangles[1].sprite, "art/ui#controls/jump");
    // B is a child of the canvas, not of Panel, so the group's 0.5 does not apply to it.
    EXPECT_EQ(p.triangles[2].vertices[0].color, b.disabledColor) << "a disabled button is drawn with the disabled tint";

    img.fillMethod = eng::FillMethod::Horizontal;
    img.fillAmount = 0.5f;
    // For a horizontal fill, origin 1 is the right end: half of 100..300 from there is 200..300.
    img.fillOrigin = 1;
    // The painter appends to its list, so it is emptied to keep index 1 on the wheel.
    p.triangles.clear();
    ui.draw(p);
    float minX = 1e9f;
    for (auto& v : p.triangles[1].vertices) minX = std::min(minX, v.position.x);
    EXPECT_FLOAT_EQ(minX, 200) << "half of it, filled from the right";
}

TEST_F(UiTest, PreserveAspectFitsTheSpriteInsideItsRectangle) {
    eng::SceneObject& c = canvas("Canvas");
    auto& img = element("Icon", c, 0, 0, 200, 200).addComponent<eng::Image>();
    img.sprite = "any";
    img.preserveAspect = true;
    RecordingPainter p; // sprites are 100x50
    ui.draw(p);
    ASSERT_EQ(p.triangles.size(), 1u);
    // The 100 by 50 sprite doubles to 200 by 100, which leaves 100 units of height. Half goes
    // above it, so it runs from y 50 to 150.
    EXPECT_FLOAT_EQ(p.triangles[0].vertices[0].position.y, 50);
    EXPECT_FLOAT_EQ(p.triangles[0].vertices[2].position.y, 150);
}

} // namespace
} // namespace test
