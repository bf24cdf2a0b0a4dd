// Centring, rounded corners, gradient rows and the tab order: the platform-free computations of
// runtime/definitions/layout.h, on the program's own windows where they use them.
#include "runtime/definitions/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "drill/window_ids.h"
#include "tests/support/program_definitions.h"

namespace {

// ---- placement -------------------------------------------------------------------------------

struct CentringCase {
    std::int32_t windowWidth, windowHeight, screenWidth, screenHeight;
    ScreenPoint expected;
};

TEST(CentredOnScreen, HalvesTheSpareRoomTruncatingTowardZero) {
    const CentringCase cases[] = {
        {358, 262, 1024, 768, {333, 253}},
        {358, 262, 800, 600, {221, 169}},
        {358, 262, 1920, 1080, {781, 409}},
        {176, 174, 1024, 768, {424, 297}},
        {176, 174, 1366, 768, {595, 297}},
        // Odd spare room: the half pixel is dropped.
        {176, 174, 1365, 767, {594, 296}},
        {358, 262, 358, 262, {0, 0}},
        // Screens smaller than the window: negative places, truncated toward zero, not floored.
        {358, 262, 300, 200, {-29, -31}},
        {358, 262, 301, 201, {-28, -30}},
        {176, 174, 0, 0, {-88, -87}},
    };
    for (const CentringCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + " on " +
                     std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        const ScreenPoint place = centredOnScreen(c.windowWidth, c.windowHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
    }
}

// A phone turned sideways, a browser window made smaller: each window moves back onto the screen
// by as little as it must.
TEST(KeptOnScreen, MovesAWindowBackByAsLittleAsItMust) {
    const struct {
        const char* name;
        ScreenPoint place;
        std::int32_t windowWidth, windowHeight, screenWidth, screenHeight;
        ScreenPoint expected;
    } cases[] = {
        {"on the screen already", {16, 291}, 358, 262, 390, 844, {16, 291}},
        {"a phone turned: up", {16, 291}, 358, 262, 844, 390, {16, 128}},
        {"past the right edge", {900, 10}, 358, 262, 1024, 768, {666, 10}},
        {"above and left of it", {-40, -5}, 176, 174, 1024, 768, {0, 0}},
        {"exactly as large", {3, 3}, 358, 262, 358, 262, {0, 0}},
        {"larger than the screen: its caption's corner stays", {100, 100}, 358, 262, 300, 200, {0, 0}},
        {"far out, no overflow", {2147483647, -2147483647 - 1}, 358, 262, 1024, 768, {666, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPoint kept = keptOnScreen(c.place, c.windowWidth, c.windowHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(kept.x, c.expected.x);
        EXPECT_EQ(kept.y, c.expected.y);
    }
}

// A touch screen's display scale: the largest quarter step, never below 1, at which MainWindow
// (358 x 262) fits the view with 8 pixels to spare on every side.
TEST(TouchScale, LargestQuarterStepAtWhichTheLargestWindowFits) {
    const struct {
        const char* name;
        std::int32_t viewWidth, viewHeight;
        double scale;
    } cases[] = {
        {"a tablet upright", 768, 1024, 2.0},
        {"a tablet on its side", 1024, 768, 2.75},
        {"a phone upright: it just fits", 390, 844, 1.0},
        {"a phone on its side", 844, 390, 1.25},
        {"a view smaller than the window: never below 1", 300, 200, 1.0},
        {"exactly twice the window and the margins", 2 * 358 + 16, 2 * 262 + 16, 2.0},
        {"a pixel short of it", 2 * 358 + 15, 2 * 262 + 16, 1.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(touchScale(c.viewWidth, c.viewHeight, 358, 262), c.scale);
    }
    EXPECT_EQ(touchScale(768, 1024, 0, 0), 1.0) << "no windows: no scale";
}

TEST(RoundedCornerEllipse, IsTheSmallerFifthOfTheOuterSize) {
    struct Case {
        std::int32_t width, height, expected;
    };
    const Case cases[] = {
        {176, 174, 34},  // the verdict windows: min(35, 34)
        {180, 175, 35},  {175, 180, 35}, {358, 262, 52}, {9, 100, 1}, {4, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundedCornerEllipse(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

// ---- gradient --------------------------------------------------------------------------------

struct RowCase {
    std::int32_t row;
    Colour expected;
};

void expectRows(std::span<const Colour> colours, std::int32_t height, std::span<const RowCase> rows) {
    for (const RowCase& r : rows) {
        const Colour got = gradientRowColour(colours, height, r.row);
        EXPECT_EQ(got, r.expected) << "row " << r.row << " of " << height << ": got " << int(got.red) << ","
                                   << int(got.green) << "," << int(got.blue);
    }
}

TEST(GradientRowColour, VerdictLabelRunsBlackToRedAndBack) {
    // The verdict label itself: 24 rows through black, red, black; segments of 12 rows.
    const ControlDefinition& label = control(CorrectWindow::标签1);
    const auto& gradient = std::get<LabelSettings>(label.settings).gradient;
    const RowCase rows[] = {
        {0, {0, 0, 0}},    {1, {21, 0, 0}},  {6, {127, 0, 0}},  {11, {233, 0, 0}},
        {12, {255, 0, 0}}, {13, {234, 0, 0}}, {18, {128, 0, 0}}, {23, {22, 0, 0}},
    };
    expectRows(gradient, label.height, rows);
}

TEST(GradientRowColour, InterpolatesEachChannelAndGivesLeftoverRowsTheLastColour) {
    // 21 rows over two segments of 10: row 20 is past the last whole segment.
    const Colour colours[] = {{11, 200, 50}, {250, 7, 50}, {3, 90, 201}};
    const RowCase rows[] = {
        {0, {11, 200, 50}},  {3, {82, 143, 50}},  {7, {178, 65, 50}},   {10, {250, 7, 50}},
        {13, {176, 31, 95}}, {17, {78, 65, 155}}, {20, {3, 90, 201}},
    };
    expectRows(colours, 21, rows);
}

TEST(GradientRowColour, DegenerateGradientsNeverDivideByZero) {
    const Colour three[] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    // One row for two segments: each row takes the next colour in turn.
    const RowCase tiny[] = {{0, {10, 20, 30}}, {1, {40, 50, 60}}, {2, {70, 80, 90}}, {5, {70, 80, 90}}};
    expectRows(three, 1, tiny);
    const RowCase empty[] = {{0, {10, 20, 30}}, {3, {70, 80, 90}}};
    expectRows(three, 0, empty);
    // Above the top counts as the top.
    const RowCase above[] = {{-4, {10, 20, 30}}};
    expectRows(three, 24, above);

    const Colour one[] = {{9, 8, 7}};
    const RowCase plain[] = {{0, {9, 8, 7}}, {23, {9, 8, 7}}};
    expectRows(one, 24, plain);
    EXPECT_EQ(gradientRowColour({}, 24, 3), (Colour{0, 0, 0}));
}

// ---- tab order and first focus ----------------------------------------------------------------

std::vector<ElementId> ids(std::initializer_list<ElementRef> refs) {
    std::vector<ElementId> out;
    for (ElementRef r : refs) out.push_back(r.element);
    return out;
}

// Presses Tab (or Shift+Tab) `count` times from the first focus and records where the focus goes.
std::vector<ElementId> walk(const WindowDefinition& window, TabDirection direction, int count) {
    std::vector<ElementId> visited;
    std::optional<ElementId> focus = firstFocus(window);
    for (int i = 0; i < count; ++i) {
        focus = nextTabStop(window, focus, direction);
        visited.push_back(focus.value());
    }
    return visited;
}

TEST(TabOrder, MainWindowWalksTheBoxesThenTheButtonsAndWraps) {
    using namespace MainWindow;
    const WindowDefinition& window = definition(id);
    EXPECT_EQ(firstFocus(window), 编辑框1.element);
    EXPECT_EQ(walk(window, TabDirection::forward, 10),
              ids({编辑框2, 编辑框3, 编辑框4, 编辑框5, 按钮1, 按钮2, 按钮3, 按钮4, 按钮5, 编辑框1}));
    EXPECT_EQ(walk(window, TabDirection::backward, 10),
              ids({按钮5, 按钮4, 按钮3, 按钮2, 按钮1, 编辑框5, 编辑框4, 编辑框3, 编辑框2, 编辑框1}));
}

TEST(TabOrder, VerdictWindowsAlternateBetweenTheButtonAndTheBox) {
    struct Case {
        ElementRef button, box;
    };
    for (const Case& c : {Case{CorrectWindow::按钮1, CorrectWindow::编辑框1}, Case{WrongWindow::按钮1, WrongWindow::编辑框1}}) {
        const WindowDefinition& window = definition(c.button.window);
        SCOPED_TRACE(window.name);
        // The label and the picture box are never tab stops, wherever they stand in creation order.
        EXPECT_EQ(tabOrder(window), ids({c.button, c.box}));
        EXPECT_EQ(firstFocus(window), c.button.element);
        EXPECT_EQ(walk(window, TabDirection::forward, 3), ids({c.box, c.button, c.box}));
        EXPECT_EQ(walk(window, TabDirection::backward, 3), ids({c.box, c.button, c.box}));
    }
}

TEST(TabOrder, AboutWindowKeepsTheFocusOnItsButton) {
    const WindowDefinition& window = definition(AboutWindow::id);
    EXPECT_EQ(firstFocus(window), AboutWindow::按钮1.element);
    EXPECT_EQ(walk(window, TabDirection::forward, 2), ids({AboutWindow::按钮1, AboutWindow::按钮1}));
    EXPECT_EQ(walk(window, TabDirection::backward, 2), ids({AboutWindow::按钮1, AboutWindow::按钮1}));
}

ControlDefinition fixtureControl(ElementId id, ControlKind kind) {
    ControlDefinition c{.id = id, .name = "", .left = 0, .top = 0, .width = 10, .height = 10, .settings = {},
                        .events = {}, .visible = true, .enabled = true, .tabStop = true, .tabOrder = 0};
    switch (kind) {
    case ControlKind::editBox: c.settings = EditBoxSettings{}; break;
    case ControlKind::button: c.settings = ButtonSettings{}; break;
    case ControlKind::label: c.settings = LabelSettings{}; break;
    case ControlKind::pictureBox: c.settings = PictureBoxSettings{}; break;
    }
    return c;
}

// Every kind of control that Tab must pass over, with tab stop set, between real tab stops whose
// keys disagree with their creation order.
WindowDefinition mixedWindow() {
    WindowDefinition w{.id = 99, .ownElement = 1, .name = "Fixture", .settings = {}, .controls = {}, .menu = {}, .events = {}};
    auto add = [&w](ElementId id, ControlKind kind, std::int32_t key) -> ControlDefinition& {
        w.controls.push_back(fixtureControl(id, kind));
        w.controls.back().tabOrder = key;
        return w.controls.back();
    };
    add(2, ControlKind::label, 0);
    add(3, ControlKind::pictureBox, 0);
    add(4, ControlKind::button, 2);
    add(5, ControlKind::editBox, 1).visible = false;
    add(6, ControlKind::button, 0).enabled = false;
    add(7, ControlKind::editBox, 0).tabStop = false;
    add(8, ControlKind::editBox, 2);
    add(9, ControlKind::editBox, 1);
    return w;
}

TEST(TabOrder, SkipsHiddenDisabledAndUnfocusableControlsAndSortsByKeyThenCreation) {
    const WindowDefinition window = mixedWindow();
    EXPECT_EQ(tabOrder(window), (std::vector<ElementId>{9, 4, 8}));
    EXPECT_EQ(firstFocus(window), 9u);
    EXPECT_EQ(nextTabStop(window, 8, TabDirection::forward), 9u);
    EXPECT_EQ(nextTabStop(window, 9, TabDirection::backward), 8u);
    // From the window itself or from a control Tab cannot land on: the first, or with Shift the last.
    EXPECT_EQ(nextTabStop(window, std::nullopt, TabDirection::forward), 9u);
    EXPECT_EQ(nextTabStop(window, std::nullopt, TabDirection::backward), 8u);
    EXPECT_EQ(nextTabStop(window, 2, TabDirection::forward), 9u);
    EXPECT_EQ(nextTabStop(window, 5, TabDirection::backward), 8u);
}

TEST(TabOrder, WindowWithoutTabStopsKeepsTheFocusOnItself) {
    WindowDefinition window = mixedWindow();
    std::erase_if(window.controls, [](const ControlDefinition& c) { return c.id == 4 || c.id == 8 || c.id == 9; });
    EXPECT_TRUE(tabOrder(window).empty());
    EXPECT_EQ(firstFocus(window), std::nullopt);
    EXPECT_EQ(nextTabStop(window, std::nullopt, TabDirection::forward), std::nullopt);
    EXPECT_EQ(nextTabStop(window, 2, TabDirection::backward), std::nullopt);
}

}  // namespace
