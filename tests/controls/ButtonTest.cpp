/*
 * Tests for ButtonWidget and the related DialogButton, HyperlinkWidget, Checkbox and CursorWidget.
 * Some tests drive a widget through the fixture's manager with mouse moves, presses, drags and
 * frame updates, then read the Recorder listener's log of reported events. Other tests call Draw
 * into a MemoryImage through Graphics and check single pixels, or check the positions and colours
 * that BlockFont records for drawn text. A widget added to the manager is removed again before it
 * goes out of scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/graphics/ImageView.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/CursorWidget.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace ControlsTest;
using Zant::ButtonWidget;

namespace {

// Button 7 sits at (100,100) with size 40x20, so (110,110) is inside it and (300,300) is outside.
// The constructor adds it to the manager and the destructor removes it.
struct ButtonFixture : AppFixture {
    // The button keeps the listener's address. Members are built in declaration order, so listener
    // exists before button and is destroyed after it.
    ButtonFixture() : button(7, &listener)
    {
        button.Resize(100, 100, 40, 20);
        Manager().AddWidget(&button);
    }
    // The body runs before the members are destroyed, so the button is still alive when the
    // manager drops it.
    ~ButtonFixture() { Manager().RemoveWidget(&button); }
    Recorder listener;
    ButtonWidget button;
};

} // namespace

// Each case gets a fresh fixture. "press 7 N" carries the click argument, 1 or -1. "depress 7" is
// logged only when the release lands on the button, and a disabled button logs nothing.
TEST(ButtonWidget, PressScenariosReportWhatTheListenerExpects)
{
    struct Case {
        const char* name;
        std::function<void(ButtonFixture&)> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"down and up on it", [](ButtonFixture& f) { f.Click(110, 110); }, {"press 7 1", "press 7", "depress 7"}},
        {"dragged off before release",
         [](ButtonFixture& f) {
             // Moving first lets the button see the mouse enter before the press arrives.
             f.Manager().MouseMove(110, 110);
             f.Manager().MouseDown(110, 110, 1);
             // Dragging away and releasing at (300,300) yields no "depress".
             f.Manager().MouseDrag(300, 300);
             f.Manager().MouseUp(300, 300, 1);
         },
         {"press 7 1", "press 7"}},
        {"dragged off and back before release",
         [](ButtonFixture& f) {
             f.Manager().MouseMove(110, 110);
             f.Manager().MouseDown(110, 110, 1);
             f.Manager().MouseDrag(300, 300);
             // Coming back over the button before release restores the "depress" report.
             f.Manager().MouseDrag(111, 111);
             f.Manager().MouseUp(111, 111, 1);
         },
         {"press 7 1", "press 7", "depress 7"}},
        {"right click", [](ButtonFixture& f) { f.Click(110, 110, -1); }, {"press 7 -1", "press 7", "depress 7"}},
        {"disabled",
         [](ButtonFixture& f) {
             f.button.SetDisabled(true);
             f.Click(110, 110);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonFixture f;
        c.act(f);
        EXPECT_EQ(f.listener.log, c.expected);
        // The button is never left held, whether the release lands on it or off it.
        EXPECT_FALSE(f.button.mIsDown);
    }
}

// While held over the button, each update logs one "tick 7". After a drag off, three more updates
// leave the count at 3.
TEST(ButtonWidget, HeldOverItTicksOncePerUpdateAndStopsWhenDraggedOff)
{
    ButtonFixture f;
    f.Manager().MouseMove(110, 110);
    f.Manager().MouseDown(110, 110, 1);
    f.Updates(3);
    EXPECT_EQ(f.listener.Count("tick 7"), 3u);
    f.Manager().MouseDrag(300, 300);
    f.Updates(3);
    EXPECT_EQ(f.listener.Count("tick 7"), 3u);
    // Releases the mouse so the fixture is torn down with the button not held.
    f.Manager().MouseUp(300, 300, 1);
}

// Calls here bypass the manager. A disabled button still sets mIsDown on MouseDown, but
// IsButtonDown reports false, and neither Update nor MouseUp reaches the listener.
TEST(ButtonWidget, DirectCallsToADisabledButtonReportNothingButTrackThePress)
{
    Recorder listener;
    ButtonWidget button(1, &listener);
    button.SetDisabled(true);
    button.MouseEnter();
    button.MouseDown(1, 1, 1);
    EXPECT_TRUE(button.mIsDown);
    EXPECT_FALSE(button.IsButtonDown());
    button.Update();
    button.MouseUp(1, 1, 1);
    EXPECT_FALSE(button.mIsDown);
    EXPECT_TRUE(listener.log.empty());
}

// After the mouse leaves, mOverAlpha falls by mOverAlphaSpeed each frame: 1 → 0.75 → 0.5 → 0.25 →
// 0. It then stays at 0.
TEST(ButtonWidget, OverImageFadesOutByItsSpeedAfterTheMouseLeaves)
{
    auto over = SolidImage(40, 20, 0xFFFF0000);
    ButtonFixture f;
    f.button.mOverImage = over.get();
    f.button.mOverAlphaSpeed = 0.25;
    f.Manager().MouseMove(110, 110);
    f.Manager().MouseMove(300, 300);
    std::vector<double> alphas;
    for (int i = 0; i < 5; ++i) {
        // Clearing the flag first means the check below sees only this frame's redraw request.
        f.button.mDirty = false;
        f.Manager().UpdateFrame();
        alphas.push_back(f.button.mOverAlpha);
        // Frames 0 to 3 change the alpha and mark the button dirty. Frame 4 is already at 0 and
        // does not.
        EXPECT_EQ(f.button.mDirty, i < 4) << "update " << i;
    }
    EXPECT_EQ(alphas, (std::vector<double>{0.75, 0.5, 0.25, 0.0, 0.0}));

    // A speed of 1.0 takes the alpha from 1 to 0 in one frame.
    f.button.mOverAlphaSpeed = 1.0;
    f.Manager().MouseMove(110, 110);
    f.Manager().MouseMove(300, 300);
    f.Manager().UpdateFrame();
    EXPECT_EQ(f.button.mOverAlpha, 0.0);
}

// The widget below the button shows whether entering or leaving forces a repaint from underneath.
TEST(ButtonWidget, EnterAndLeaveRedrawOnlyWhenTheLookChanges)
{
    ButtonFixture f;
    Zant::Widget below;
    below.Resize(90, 90, 100, 100);
    f.Manager().AddWidget(&below);
    // Puts below behind the button so that it is the widget that gets repainted.
    f.Manager().PutBehind(&below, &f.button);
    // Drawing once starts both widgets with cleared dirty flags.
    f.Manager().DrawScreen();

    f.Manager().MouseMove(110, 110);
    // With the default colours and no over image, entering does not change how the button looks.
    EXPECT_FALSE(below.mDirty) << "same colours, no over image";
    f.Manager().MouseMove(300, 300);
    EXPECT_FALSE(below.mDirty);

    // Colour index 1 is the caption colour for the over state. Once it differs, entering changes
    // the look and dirties the widget below.
    f.button.SetColor(1, Zant::Color(255, 0, 0));
    f.Manager().DrawScreen();
    f.Manager().MouseMove(110, 110);
    EXPECT_TRUE(below.mDirty) << "a caption colour for the over state";
    f.Manager().RemoveWidget(&below);
}

// Stock look of a 20x10 button with no pictures. Up: the top-left corner is light, the
// bottom-right edge is dark with a grey line inside it, and the face is 0xFFD4D4D4. Down: the edge
// colours swap, and (1,1) takes the grey shade.
TEST(ButtonWidget, StockBevelPixels)
{
    struct Case {
        bool down;
        int x, y;
        uint32_t expected;
    };
    const Case cases[] = {
        {false, 0, 0, 0xFFFFFFFF}, {false, 19, 9, 0xFF000000}, {false, 18, 8, 0xFF848484},
        {false, 0, 9, 0xFF000000}, {false, 5, 5, 0xFFD4D4D4},  {true, 0, 0, 0xFF000000},
        {true, 19, 9, 0xFFFFFFFF}, {true, 1, 1, 0xFF848484},   {true, 5, 5, 0xFFD4D4D4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.down ? "down " : "up ") << c.x << "," << c.y);
        ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 20, 10);
        // The pressed look needs both flags; the image-choice test shows that down without over
        // draws the over state.
        button.mIsDown = button.mIsOver = c.down;
        Zant::MemoryImage image;
        image.Create(20, 10);
        Zant::Graphics g(&image);
        // Passing a null listener is enough for drawing.
        button.Draw(&g);
        EXPECT_EQ(Pixel(image, c.x, c.y), c.expected);
    }
}

// A 40x20 button drawn three times: normal, over, then pressed. BlockFont records each text draw.
TEST(ButtonWidget, CaptionIsCentredAndShiftsWhilePressed)
{
    BlockFont font(6, 12, 15);
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 40, 20);
    button.mLabel = "ab";
    button.SetFont(&font);
    button.SetColor(0, Zant::Color(1, 2, 3));
    button.SetColor(1, Zant::Color(4, 5, 6));
    Zant::MemoryImage image;
    image.Create(40, 20);
    Zant::Graphics g(&image);

    button.Draw(&g);
    // The over draw uses colour 1 instead of colour 0.
    button.mIsOver = true;
    button.Draw(&g);
    // The pressed draw moves the caption by (1,1), from (14,14) to (15,15), and ignores both set
    // colours.
    button.mIsDown = true;
    button.Draw(&g);
    const auto& drawn = font.Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    // x = (40 - 12) / 2, y = (20 - 12 / 6 - 1 + 12) / 2
    EXPECT_EQ(drawn[0].x, 14);
    EXPECT_EQ(drawn[0].y, 14);
    EXPECT_EQ(drawn[0].color, Zant::Color(1, 2, 3));
    EXPECT_EQ(drawn[1].color, Zant::Color(4, 5, 6));
    EXPECT_EQ(drawn[2].x, 15);
    EXPECT_EQ(drawn[2].y, 15);
    EXPECT_EQ(drawn[2].color, Zant::Color(0, 0, 0)) << "the stock look's pressed caption is black";
}

// Image priority: the disabled image wins over any state, and the down image shows only while down
// and over. Down but dragged off shows the over image, and mInverted shows the down image at rest.
TEST(ButtonWidget, ImageChoiceFollowsTheState)
{
    auto normal = SolidImage(10, 10, 0xFF0000FF);
    auto over = SolidImage(10, 10, 0xFF00FF00);
    auto down = SolidImage(10, 10, 0xFFFF0000);
    auto disabled = SolidImage(10, 10, 0xFF808080);
    struct Case {
        const char* name;
        bool isOver, isDown, isDisabled, inverted, withDown;
        int x, y;
        uint32_t expected;
    };
    const Case cases[] = {
        {"normal", false, false, false, false, true, 0, 0, 0xFF0000FF},
        {"over", true, false, false, false, true, 0, 0, 0xFF00FF00},
        {"pressed", true, true, false, false, true, 0, 0, 0xFFFF0000},
        {"pressed, dragged off", false, true, false, false, true, 0, 0, 0xFF00FF00},
        {"disabled", true, false, true, false, true, 0, 0, 0xFF808080},
        {"inverted", false, false, false, true, true, 0, 0, 0xFFFF0000},
        {"pressed without a down image: over image moved by one", true, true, false, false, false, 1, 1, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 10, 10);
        button.mButtonImage = normal.get();
        button.mOverImage = over.get();
        button.mDownImage = c.withDown ? down.get() : nullptr;
        button.mDisabledImage = disabled.get();
        button.mIsOver = c.isOver;
        button.mIsDown = c.isDown;
        button.mDisabled = c.isDisabled;
        button.mInverted = c.inverted;
        // A black target keeps any pixel the button did not draw apart from the drawn colours.
        auto target = SolidImage(10, 10, 0xFF000000);
        Zant::Graphics g(target.get());
        button.Draw(&g);
        EXPECT_EQ(Pixel(*target, c.x, c.y), c.expected);
    }
}

// A black normal image and a white over image, drawn at three values of mOverAlpha.
TEST(ButtonWidget, FadingOverImageIsBlendedOverTheNormalImage)
{
    auto normal = SolidImage(10, 10, 0xFF000000);
    auto over = SolidImage(10, 10, 0xFFFFFFFF);
    std::vector<uint32_t> greys;
    for (double alpha : {1.0, 0.75, 0.25}) {
        ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 10, 10);
        button.mButtonImage = normal.get();
        button.mOverImage = over.get();
        button.mOverAlpha = alpha;
        auto target = SolidImage(10, 10, 0xFF000000);
        Zant::Graphics g(target.get());
        button.Draw(&g);
        // Reads the low byte. At alpha 1 it is 255, and lower alphas give smaller values that stay
        // above zero, so the over image is blended onto the normal one.
        greys.push_back(Pixel(*target, 5, 5) & 0xFF);
    }
    EXPECT_EQ(greys[0], 255u);
    EXPECT_GT(greys[1], greys[2]);
    EXPECT_GT(greys[2], 0u);
}

// SetFont keeps a copy, so mFont differs from the passed pointer. Passing nullptr clears it.
TEST(ButtonWidget, SetFontNullMeansNoFont)
{
    BlockFont font;
    ButtonWidget button(1, nullptr);
    button.SetFont(&font);
    ASSERT_NE(button.mFont, nullptr);
    EXPECT_NE(button.mFont, &font) << "keeps its own copy";
    button.SetFont(nullptr);
    EXPECT_EQ(button.mFont, nullptr);
}

// DialogButton 5 has a 9x9 frame picture on a 30x27 area, with a white caption by default. The
// caption lands at (9,17) per the formula below.
TEST(DialogButton, DrawsItsFrameShiftedWhilePressedAndItsDisabledImageWhenDisabled)
{
    auto frame = SolidImage(9, 9, 0xFF2040A0);
    auto disabled = SolidImage(9, 9, 0xFF808080);
    BlockFont font(6, 12, 15, 2);
    Zant::DialogButton button(frame.get(), 5, nullptr);
    button.Resize(0, 0, 30, 27);
    button.mLabel = "OK";
    button.SetFont(&font);

    auto target = SolidImage(30, 27, 0xFF000000);
    Zant::Graphics g(target.get());
    button.Draw(&g);
    EXPECT_EQ(Pixel(*target, 0, 0), 0xFF2040A0u);
    ASSERT_EQ(font.Drawn().size(), 1u);
    // x = (30 - 12) / 2, y = (27 - 2 - 2 - 1 + 12) / 2
    EXPECT_EQ(font.Drawn()[0].x, 9);
    EXPECT_EQ(font.Drawn()[0].y, 17);
    EXPECT_EQ(font.Drawn()[0].color, Zant::Color(255, 255, 255));

    auto pressed = SolidImage(30, 27, 0xFF000000);
    Zant::Graphics pg(pressed.get());
    // Pressed and over, the frame moves by (1,1), so (0,0) stays black, and the caption moves to
    // (10,18).
    button.mIsDown = button.mIsOver = true;
    button.Draw(&pg);
    EXPECT_EQ(Pixel(*pressed, 0, 0), 0xFF000000u) << "the frame moved by (1, 1)";
    EXPECT_EQ(Pixel(*pressed, 1, 1), 0xFF2040A0u);
    EXPECT_EQ(font.Drawn()[1].x, 10);
    EXPECT_EQ(font.Drawn()[1].y, 18);

    button.mIsDown = button.mIsOver = false;
    button.mDisabledImage = disabled.get();
    // Disabled, the disabled image is drawn. It is checked near the bottom-left at (2,25), on the
    // same target as the first draw.
    button.SetDisabled(true);
    button.Draw(&g);
    EXPECT_EQ(Pixel(*target, 2, 25), 0xFF808080u);
}

// mNormalRect, mOverRect and mDownRect pick cells of one strip. The centre pixel shows which cell
// the state selects.
TEST(DialogButton, DrawsTheCellOfItsState)
{
    // Three 9x9 cells side by side: normal blue, over green, down red.
    std::vector<uint32_t> bits(27 * 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 27; ++x)
            bits[y * 27 + x] = x < 9 ? 0xFF0000FF : x < 18 ? 0xFF00FF00 : 0xFFFF0000;
    Zant::MemoryImage frame;
    frame.SetBits(bits.data(), 27, 9);
    Zant::DialogButton button(&frame, 5, nullptr);
    button.Resize(0, 0, 12, 12);
    button.mNormalRect = Zant::Rect(0, 0, 9, 9);
    button.mOverRect = Zant::Rect(9, 0, 9, 9);
    button.mDownRect = Zant::Rect(18, 0, 9, 9);
    struct Case {
        bool over, down;
        uint32_t expected;
    };
    for (const Case& c : {Case{false, false, 0xFF0000FF}, Case{true, false, 0xFF00FF00}, Case{true, true, 0xFFFF0000}}) {
        button.mIsOver = c.over;
        button.mIsDown = c.down;
        auto target = SolidImage(12, 12, 0xFF000000);
        Zant::Graphics g(target.get());
        button.Draw(&g);
        EXPECT_EQ(Pixel(*target, 6, 6), c.expected);
    }
}

// Text "link" is 4 × 6 = 24 wide, so x = 18. While over, both the text and the underline take
// mOverColor.
TEST(HyperlinkWidget, DrawsCentredUnderlinedTextInTheOverColour)
{
    BlockFont font(6, 10, 13);
    Zant::HyperlinkWidget link(3, nullptr);
    link.Resize(0, 0, 60, 20);
    link.mLabel = "link";
    link.SetFont(&font);
    link.mColor = Zant::Color(0, 0, 255);
    link.mOverColor = Zant::Color(255, 0, 0);
    link.mUnderlineSize = 2;
    auto target = SolidImage(60, 20, 0xFF000000);
    Zant::Graphics g(target.get());
    link.mIsOver = true;
    link.Draw(&g);
    ASSERT_EQ(font.Drawn().size(), 1u);
    // x = (60 - 24) / 2, baseline (10 + 20) / 2 - 1 = 14, underline rows 17 and 18
    EXPECT_EQ(font.Drawn()[0].x, 18);
    EXPECT_EQ(font.Drawn()[0].y, 14);
    EXPECT_EQ(font.Drawn()[0].color, Zant::Color(255, 0, 0));
    // The underline covers mUnderlineSize rows, 17 and 18, and spans exactly the text width from x
    // 18 to 41. Column 42 and row 19 stay black.
    EXPECT_EQ(Pixel(*target, 18, 17), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*target, 41, 18), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*target, 42, 18), 0xFF000000u);
    EXPECT_EQ(Pixel(*target, 18, 19), 0xFF000000u);
}

// Each click flips the state and reports, the -1 click included. SetChecked reports even when the
// value is unchanged, so the log ends with three "0" entries.
TEST(Checkbox, EveryClickFlipsAndReportsAndSetCheckedAlwaysReports)
{
    AppFixture f;
    Recorder listener;
    Zant::Checkbox box(nullptr, nullptr, 4, &listener);
    box.Resize(10, 10, 16, 16);
    f.Manager().AddWidget(&box);
    f.Click(12, 12);
    f.Click(12, 12, -1);
    box.SetChecked(false);
    box.SetChecked(false);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"checked 4 1", "checked 4 0", "checked 4 0", "checked 4 0"}));
    EXPECT_FALSE(box.IsChecked());
    f.Manager().RemoveWidget(&box);
}

// A checkbox draws either its separate checked image or, given one strip, the cell named by
// mCheckedRect or mUncheckedRect.
TEST(Checkbox, DrawsTheImageOrCellOfItsState)
{
    auto unchecked = SolidImage(4, 4, 0xFF0000FF);
    auto checked = SolidImage(4, 4, 0xFF00FF00);
    Zant::Checkbox box(unchecked.get(), checked.get(), 1, nullptr);
    box.Resize(0, 0, 4, 4);
    auto target = SolidImage(4, 4, 0xFF000000);
    Zant::Graphics g(target.get());
    box.mChecked = true;
    box.Draw(&g);
    EXPECT_EQ(Pixel(*target, 1, 1), 0xFF00FF00u);

    // One strip with both cells.
    std::vector<uint32_t> bits = {0xFF111111, 0xFF222222};
    Zant::MemoryImage strip;
    strip.SetBits(bits.data(), 2, 1);
    // With a null checked image and rects set, the checked state reads cell (1,0) of the strip, so
    // (0,0) gets 0xFF222222.
    Zant::Checkbox cells(&strip, nullptr, 1, nullptr);
    cells.mUncheckedRect = Zant::Rect(0, 0, 1, 1);
    cells.mCheckedRect = Zant::Rect(1, 0, 1, 1);
    cells.mChecked = true;
    cells.Draw(&g);
    EXPECT_EQ(Pixel(*target, 0, 0), 0xFF222222u);
}

// The cursor is added last, on top of the button, and covers it fully. Yet the manager still makes
// the button the over widget, and the click completes with one "depress".
TEST(CursorWidget, NeverTakesTheMouse)
{
    AppFixture f;
    Recorder listener;
    ButtonWidget below(1, &listener);
    below.Resize(0, 0, 100, 100);
    Zant::CursorWidget cursor;
    cursor.Resize(0, 0, 100, 100);
    f.Manager().AddWidget(&below);
    f.Manager().AddWidget(&cursor);
    f.Click(50, 50);
    EXPECT_EQ(f.Manager().mOverWidget, &below);
    EXPECT_EQ(listener.Count("depress 1"), 1u);
    f.Manager().RemoveWidget(&cursor);
    f.Manager().RemoveWidget(&below);
}

// A control is repainted from below when a picture it draws alone blends: decided
// from the picture where it is set, whether or not the picture was ever drawn.
TEST(Controls, RepaintedFromBelowWhenTheirPictureBlends)
{
    // Pictures just drawn into (a plate cut from another, a rim painted on): nothing
    // has copied them since.
    const auto picture = [](uint32_t corner) {
        // A 4x4 opaque picture with one pixel replaced. BitsChanged follows the raw write to
        // GetBits.
        auto image = SolidImage(4, 4, 0xFF405060);
        image->GetBits()[0] = corner;
        image->BitsChanged();
        return image;
    };
    struct Case {
        const char* name;
        uint32_t corner; // one corner pixel of the picture
        std::function<bool(Zant::Image*)> blends;
    };
    // Each lambda builds one control around the picture and returns the mHasAlpha that
    // construction or SetPictures decided.
    const auto dialogButton = [](Zant::Image* p) { return Zant::DialogButton(p, 1, nullptr).mHasAlpha; };
    const auto checkbox = [](Zant::Image* p) { return Zant::Checkbox(p, p, 1, nullptr).mHasAlpha; };
    const auto normalLook = [](Zant::Image* p) {
        ButtonWidget b(1, nullptr);
        b.SetPictures(p, nullptr, nullptr, nullptr);
        return b.mHasAlpha;
    };
    const auto disabledLook = [](Zant::Image* p) {
        // A radio's chosen look is its disabled one, drawn alone.
        auto opaque = SolidImage(4, 4, 0xFF000000);
        ButtonWidget b(1, nullptr);
        // The normal picture is opaque, so only the fourth picture, the disabled one, can make the
        // button blend.
        b.SetPictures(opaque.get(), nullptr, nullptr, p);
        return b.mHasAlpha;
    };
    const auto mirrored = [](Zant::Image* p) {
        // The view wraps the memory picture, so the decision has to look through the view to its
        // pixels.
        Zant::ImageView view(static_cast<Zant::MemoryImage*>(p), true, false, nullptr);
        return Zant::DialogButton(&view, 1, nullptr).mHasAlpha;
    };
    const Case cases[] = {
        {"dialog button, soft rim", 0x80405060, dialogButton},
        {"dialog button, see-through corner", 0x00000000, dialogButton},
        {"dialog button, opaque", 0xFF405060, dialogButton},
        {"checkbox, soft rim", 0x80405060, checkbox},
        {"checkbox, opaque", 0xFF405060, checkbox},
        {"button's normal look, soft rim", 0x80405060, normalLook},
        {"button's normal look, opaque", 0xFF405060, normalLook},
        {"radio's chosen look, soft rim", 0x80405060, disabledLook},
        {"radio's chosen look, opaque", 0xFF405060, disabledLook},
        {"mirrored view of a soft-rimmed plate", 0x80405060, mirrored},
        {"mirrored view of an opaque plate", 0xFF405060, mirrored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = picture(c.corner);
        // The top byte is alpha. Corners of 0x80 or 0x00 must give blending, and 0xFF must not.
        EXPECT_EQ(c.blends(p.get()), (c.corner >> 24) != 0xFF);
    }
}
