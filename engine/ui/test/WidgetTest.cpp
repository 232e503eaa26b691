/*
 * Plays gestures and key events on the widgets and checks their values, tints, text and events.
 * Gestures run through the touch feed and the pointer system, either by way of UiInspector, which
 * finds an element by name or path, or from raw screen points. No world update runs here: when a
 * fade or a scroll has to advance, the test writes the static Time fields and calls LateUpdate
 * itself. Those fields outlive a test, so the fixture resets them before and after each one. Tests
 * that aim raw points at an element update the layout first.
 */
#include "UiFixture.h"

#include "eng/core/Time.h"
#include "eng/render/Window.h"
#include "eng/ui/Button.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/InputField.h"
#include "eng/ui/Mask.h"
#include "eng/ui/ScrollRect.h"
#include "eng/ui/Slider.h"
#include "eng/ui/Text.h"
#include "eng/ui/Toggle.h"
#include "eng/ui/UiEventSystem.h"
#include "eng/ui/UiInspector.h"

#include <vector>

namespace {

using eng::UiInspector;

class WidgetTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        eng::Time::Reset();
    }
    void TearDown() override
    {
        eng::Time::Reset();
        UiFixture::TearDown();
    }
    // Builds a 200 x 80 image with a stretched child label and adds the button to the image's
    // object. The label wraps the name in bold tags, which lets a test see that the inspector
    // reports the bare name.
    eng::Button& MakeButton(const std::string& name, glm::vec2 pos, eng::SceneObject* parent = nullptr)
    {
        auto& image = ImageElement(name, pos, {200, 80}, parent);
        auto& label = Element("Label", {0, 0}, {0, 0}, &image.gameObject());
        label.StretchToParent();
        label.gameObject().AddComponent<eng::Text>().text = "<b>" + name + "</b>";
        return image.gameObject().AddComponent<eng::Button>();
    }
};

TEST_F(WidgetTest, ButtonClicksThroughThePointerPathAndHonoursInteractable)
{
    auto& panel = Element("Panel", {0, 0}, {600, 600});
    auto& group = panel.gameObject().AddComponent<eng::CanvasGroup>();
    auto& ok = MakeButton("OK", {0, 0}, &panel.gameObject());
    int clicks = 0;
    // The two handlers add 1 and 10, so the total tells which of them ran: 11 after the first
    // click means both, and 11 + 10 = 21 later means only the second.
    const auto id = ok.onClick().Subscribe([&] { ++clicks; });
    ok.onClick().Subscribe([&] { clicks += 10; });

    eng::RectTransform* found = UiInspector::Find("Canvas/Panel/OK");
    ASSERT_EQ(found, UiInspector::Find("OK"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(UiInspector::Click(*found));
    EXPECT_EQ(clicks, 11);
    const auto state = UiInspector::Inspect(*found);
    EXPECT_EQ(state.text, "OK");
    EXPECT_TRUE(state.interactable);
    // Centred on the screen, the button starts at 540 - 100 = 440 and 960 - 40 = 920.
    ExpectRect(state.screenRect, 440, 920, 200, 80);

    ok.onClick().Unsubscribe(id);
    EXPECT_TRUE(ok.Click());
    EXPECT_EQ(clicks, 21);
    // The button's own settings are not touched: it is the group on the parent panel that disables
    // it. Both the direct Click and the full pointer gesture must then leave the total at 21.
    group.interactable = false;
    EXPECT_FALSE(ok.Click());
    UiInspector::Click(*found);
    EXPECT_EQ(clicks, 21);
    EXPECT_EQ(ok.state(), eng::Selectable::State::Disabled);
    eng::Time::unscaledDeltaTime = ok.fadeDuration;  // one frame as long as the fade
    ok.LateUpdate();
    EXPECT_EQ(ok.targetGraphic->tint(), ok.colors.disabled);
    group.interactable = true;
    // With the group interactable again the click could count, so an unchanged 21 shows that Clear
    // removed the remaining handler.
    ok.onClick().Clear();
    UiInspector::Click(*found);
    EXPECT_EQ(clicks, 21);

    // Covered by another element: the click goes to the cover and is reported.
    auto& cover = ImageElement("Cover", {0, 0}, {1080, 1920});
    // The capture has to exist before the click, or the message about the cover would be logged
    // unseen. The cover is a later sibling of the panel and fills the screen, so it lies on top of
    // the button.
    eng::LogCapture capture;
    EXPECT_FALSE(UiInspector::Click(*found));
    EXPECT_TRUE(capture.Contains("covered by 'Canvas/Cover'"));
    cover.gameObject().SetActive(false);
    // Find passes over inactive objects, so hiding the cover is enough to make it unfindable.
    EXPECT_EQ(UiInspector::Find("Cover"), nullptr);
}

TEST_F(WidgetTest, PressTintsTheTargetGraphic)
{
    auto& b = MakeButton("B", {0, 0});
    // With no fade the tint changes within the pointer event itself, so this test never has to
    // call LateUpdate.
    b.fadeDuration = 0.0f;
    ui.UpdateLayout();
    feed.MouseMove({540, 960});  // hovering highlights nothing
    Input();
    EXPECT_EQ(b.state(), eng::Selectable::State::Normal);
    Press({540, 960});
    EXPECT_EQ(b.targetGraphic->tint(), b.colors.pressed);
    Release({540, 960});
    EXPECT_EQ(b.targetGraphic->tint(), b.colors.normal);
    // A pointer pressed elsewhere highlights what it passes over.
    Press({10, 10});
    MoveTo({540, 960});
    EXPECT_EQ(b.targetGraphic->tint(), b.colors.highlighted);
    Release({540, 960});
    EXPECT_EQ(b.state(), eng::Selectable::State::Normal);
}

TEST_F(WidgetTest, TintsFadeOverTheirDurationOnTheUnscaledClock)
{
    auto& b = MakeButton("B", {0, 0});
    b.fadeDuration = 0.2f;
    b.colors.normal = eng::Color::White();
    b.colors.pressed = eng::Color(0.2f, 0.4f, 0.6f, 1.0f);
    ui.UpdateLayout();
    eng::Time::timeScale = 0.0f;  // a paused game still fades its buttons
    eng::Time::deltaTime = 0.0f;
    // Stands in for one frame of the loop: sets how long it lasted, then lets the button advance
    // its fade by that time.
    auto frame = [&](float seconds) {
        eng::Time::unscaledDeltaTime = seconds;
        b.LateUpdate();
    };
    frame(0.05f);
    EXPECT_EQ(b.targetGraphic->tint(), eng::Color::White());  // the first tint is at once
    Press({540, 960});
    EXPECT_EQ(b.targetGraphic->tint(), eng::Color::White());  // the fade starts with the next frame
    frame(0.1f);
    // Half of the 0.2 s fade has passed, so each channel is midway from white to the pressed
    // colour: red (1 + 0.2) / 2 = 0.6 and blue (1 + 0.6) / 2 = 0.8.
    EXPECT_NEAR(b.targetGraphic->tint().r, 0.6f, 1e-4f);
    EXPECT_NEAR(b.targetGraphic->tint().b, 0.8f, 1e-4f);
    // Released halfway: back from where it is, not from the pressed colour.
    Release({540, 960});
    frame(0.1f);
    // The way back starts at 0.6 and again takes 0.2 s in full, so after 0.1 s red is (0.6 + 1) /
    // 2 = 0.8. A fade starting from the pressed 0.2 would give 0.6 here.
    EXPECT_NEAR(b.targetGraphic->tint().r, 0.8f, 1e-4f);
    frame(0.5f);
    EXPECT_EQ(b.targetGraphic->tint(), eng::Color::White());
    eng::Time::timeScale = 1.0f;
    eng::Time::unscaledDeltaTime = 0.0f;
}

TEST_F(WidgetTest, TogglesInAGroupKeepOneOn)
{
    auto& groupObject = Element("Choices", {0, 0}, {600, 300});
    auto& group = groupObject.gameObject().AddComponent<eng::ToggleGroup>();
    std::vector<eng::Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        auto& box = ImageElement("Choice" + std::to_string(i), {-200.0f + 200.0f * static_cast<float>(i), 0},
                                 {100, 100}, &groupObject.gameObject());
        auto& check = ImageElement("Check", {0, 0}, {50, 50}, &box.gameObject());
        auto& t = box.gameObject().AddComponent<eng::Toggle>();
        t.graphic = &check;
        t.SetGroup(&group);
        // The index is captured by value because the loop variable is gone by the time a toggle
        // changes. The counters are captured by reference and sized up front, so they never move.
        t.onValueChanged().Subscribe([&changes, i](bool) { ++changes[static_cast<std::size_t>(i)]; });
        toggles.push_back(&t);
    }
    // Sets the starting state without raising an event, so the counters still hold zeros when the
    // click comes.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(UiInspector::Click(*UiInspector::Find("Choice2")));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_TRUE(toggles[2]->graphic->enabled());
    EXPECT_FALSE(toggles[0]->graphic->enabled());
    // One click caused two events: the first toggle was switched off by the group and the third
    // was switched on. The middle one did not change and heard nothing.
    EXPECT_EQ(changes, (std::vector<int>{1, 0, 1}));
    // The only one on cannot be clicked off unless the group allows it.
    UiInspector::Click(*UiInspector::Find("Choice2"));
    EXPECT_TRUE(toggles[2]->isOn());
    group.allowSwitchOff = true;
    UiInspector::Click(*UiInspector::Find("Choice2"));
    EXPECT_FALSE(UiInspector::Inspect(*UiInspector::Find("Choice2")).isOn);
}

TEST_F(WidgetTest, SliderFollowsPressAndDrag)
{
    auto& bar = ImageElement("Volume", {0, 0}, {400, 40});
    auto& fill = Element("Fill", {0, 0}, {0, 0}, &bar.gameObject());
    auto& slider = bar.gameObject().AddComponent<eng::Slider>();
    slider.fillRect = &fill;
    slider.minValue = 0;
    slider.maxValue = 10;
    std::vector<float> heard;
    slider.onValueChanged().Subscribe([&](float v) { heard.push_back(v); });
    ui.UpdateLayout();
    // The bar spans x 340..740 on screen.
    Press({440, 960});
    // The value follows the pointer's share of the bar's width: (440 - 340) / 400 x 10 = 2.5. The
    // next move gives 300 / 400 x 10 = 7.5, although y 900 lies below the bar, because a drag
    // keeps its hold outside the rectangle.
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    MoveTo({640, 900});
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    MoveTo({900, 900});  // past the end: clamped
    Release({900, 900});
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    // The release at the clamped end adds no fourth entry, since the value was already 10 and
    // listeners hear only changes.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10.0f}));
    slider.wholeNumbers = true;
    slider.SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
    // The fill is sized through its anchor, as the value's share of the range: 3 / 10 = 0.3.
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.3f);
}

class ScrollTest : public WidgetTest {
protected:
    // A 300 x 400 viewport with a 300 x 1000 column of ten 100-high items.
    void SetUp() override
    {
        WidgetTest::SetUp();
        auto& view = ImageElement("View", {0, 0}, {300, 400});
        view.gameObject().AddComponent<eng::RectMask2D>();
        content = &Element("Content", {0, 0}, {300, 1000}, &view.gameObject());
        // Anchor and pivot both sit at the top edge, so an anchored y of 0 shows the top of the
        // column. Scrolling down raises y to at most 1000 - 400 = 600, the limit the tests below
        // rely on.
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        for (int i = 0; i < 10; ++i) {
            auto& item =
                ImageElement("Item" + std::to_string(i), {0, -50.0f - 100.0f * static_cast<float>(i)},
                             {300, 100}, &content->gameObject());
            item.rectTransform().anchorMin = item.rectTransform().anchorMax = {0.5f, 1};
        }
        scroll = &view.gameObject().AddComponent<eng::ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        ui.UpdateLayout();
    }
    // Advances the unscaled clock by n frames of 1/60 s and steps only the scroll rect. Pointer
    // input is not processed here, so a test mixes these frames with its own moves.
    void Frames(int n)
    {
        eng::Time::unscaledDeltaTime = 1.0f / 60.0f;
        for (int i = 0; i < n; ++i) {
            eng::Time::unscaledTime += eng::Time::unscaledDeltaTime;
            scroll->LateUpdate();
        }
    }
    eng::RectTransform* content = nullptr;
    eng::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentAndInertiaCarriesOn)
{
    Press({540, 960});
    glm::vec2 at{540, 960};
    for (int i = 1; i <= 10; ++i) {
        at.y = 960 + 20.0f * static_cast<float>(i);
        MoveTo(at);
        Frames(1);
    }
    // The drag begins at the first move (20, past the threshold of 10) and follows from there.
    EXPECT_NEAR(content->anchoredPosition.y, 180.0f, 0.01f);
    Release(at);
    // The finger went 20 pixels per 1/60 s frame, about 1200 pixels a second, so 500 leaves ample
    // room for smoothing.
    EXPECT_GT(scroll->velocity().y, 500.0f);
    Frames(30);
    EXPECT_GT(content->anchoredPosition.y, 300.0f);
    Frames(600);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    EXPECT_LE(content->anchoredPosition.y, 600.0f + 0.5f);  // back within the far edge
    // The normalized position runs from 1 at the top to 0 at the bottom, over the 600 units of
    // travel.
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f - content->anchoredPosition.y / 600.0f, 1e-3f);
}

TEST_F(ScrollTest, ElasticEdgesSpringBackAndClampedStops)
{
    // Dragged down past the top edge: damped, then back at the edge.
    UiInspector::Drag(*UiInspector::Find("Item1"), {0, -300});
    EXPECT_LT(content->anchoredPosition.y, 0.0f);
    // The finger travels 300 pixels, so staying above -290 shows that the pull past the edge is
    // damped.
    EXPECT_GT(content->anchoredPosition.y, -290.0f);
    Frames(120);
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 0.5f);

    scroll->movementType = eng::ScrollRect::MovementType::Clamped;
    UiInspector::Drag(*UiInspector::Find("Item1"), {0, -300});
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 0.01f);

    // Scroll to an item: centred where the edges allow.
    ui.UpdateLayout();
    scroll->ScrollTo(*UiInspector::Find("Item5")->gameObject().GetComponent<eng::RectTransform>());
    // The centre of Item5 is 550 below the top of the content and the middle of the view is 200
    // below its top, hence 350. Item9 would need 950 - 200 = 750, which the far edge limits to
    // 600.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 350.0f);
    ui.UpdateLayout();
    scroll->ScrollTo(*UiInspector::Find("Item9"));
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 600.0f);
    // Items scrolled out of the mask take no hits.
    ui.UpdateLayout();
    eng::UiRaycastHit hit;
    EXPECT_FALSE(ui.Raycast({540, 960 + 750}, hit));  // where Item0 now is, above the view
    // With the content raised by 600 its top is at 1160 + 600 = 1760. The point at y 970 is 790
    // below that, inside Item7, which covers 700 to 800.
    ASSERT_TRUE(ui.Raycast({540, 960 + 10}, hit));
    EXPECT_EQ(hit.graphic->gameObject().name(), "Item7");
}

TEST_F(WidgetTest, InputFieldEditsTextAtTheCaret)
{
    auto& box = ImageElement("Name", {0, 0}, {400, 60});
    auto& textRt = Element("Text", {0, 0}, {0, 0}, &box.gameObject());
    textRt.StretchToParent();
    auto& text = textRt.gameObject().AddComponent<eng::Text>();
    auto& hint = Element("Hint", {0, 0}, {0, 0}, &box.gameObject()).gameObject().AddComponent<eng::Text>();
    hint.text = "Your name";
    // Neither text takes hits, so a press on the field lands on the box that carries the
    // InputField.
    hint.raycastTarget = false;
    text.raycastTarget = false;
    auto& caretImage = ImageElement("Caret", {0, 0}, {2, 2}, &textRt.gameObject());
    auto& field = box.gameObject().AddComponent<eng::InputField>();
    field.textComponent = &text;
    field.placeholder = &hint;
    field.caret = &caretImage;
    field.characterLimit = 5;
    std::vector<bool> textInput;
    ui.events().onTextInputWanted = [&](bool on) { textInput.push_back(on); };
    std::vector<std::string> submitted;
    field.onSubmit().Subscribe([&](const std::string& s) { submitted.push_back(s); });

    EXPECT_TRUE(UiInspector::Click(*UiInspector::Find("Name")));
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(textInput, (std::vector<bool>{true}));
    ui.events().HandleText("Zoë");
    ui.events().HandleKey({eng::KeyCode::Home, true, false});
    ui.events().HandleText("\n<b>xyz");  // line break dropped, only two fit
    // Three characters are present and the limit is five, so only "<b" still fits, placed at the
    // start where Home put the caret. The limit counts characters, not bytes: "ë" takes two bytes
    // in UTF-8 but one place.
    EXPECT_EQ(field.text(), "<bZoë");
    EXPECT_EQ(field.caretPosition(), 2);
    EXPECT_FALSE(hint.enabled());
    EXPECT_EQ(text.text, "<bZoë");
    // Rich text is off while the field drives the component, so a typed "<b" shows as typed and is
    // not read as a tag.
    EXPECT_FALSE(text.richText);
    ui.events().HandleKey({eng::KeyCode::Backspace, true, false});
    ui.events().HandleKey({eng::KeyCode::End, true, false});
    ui.events().HandleKey({eng::KeyCode::Backspace, true, false});
    // The first Backspace removes the "b" before the caret, and the second, after End, removes the
    // whole "ë" and not just its last byte.
    EXPECT_EQ(field.text(), "<Zo");
    EXPECT_TRUE(caretImage.enabled());
    // The caret is now behind the last character, so it must stand at the last of the layout's
    // caret positions.
    EXPECT_NEAR(caretImage.rectTransform().anchoredPosition.x, text.Layout().caretX().back(), 0.01f);
    EXPECT_EQ(UiInspector::ReadText(box.gameObject()), "<Zo");
    ui.events().HandleKey({eng::KeyCode::Return, true, false});
    EXPECT_EQ(submitted, (std::vector<std::string>{"<Zo"}));
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(caretImage.enabled());
    // The callback fires once when editing starts and once when it ends. Return both submits the
    // text and drops the focus, which is why the text sent next changes nothing.
    EXPECT_EQ(textInput, (std::vector<bool>{true, false}));
    ui.events().HandleText("ignored");
    EXPECT_EQ(field.text(), "<Zo");
    // A press outside the UI ends the editing.
    UiInspector::Click(*UiInspector::Find("Name"));
    EXPECT_TRUE(field.isFocused());
    Press({10, 10});
    Release({10, 10});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(textInput, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
