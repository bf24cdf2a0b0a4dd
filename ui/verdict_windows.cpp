// CorrectWindow and WrongWindow: one rounded, frameless layout with a gradient verdict label, an
// animated rose, a text box and an OK button. They differ in colours, texts, pictures, creation
// order and WrongWindow's activation routine.
#include "drill/judging.h"
#include "drill/windows.h"
#include "ui/pictures.h"
#include "ui/window_parts.h"

namespace ui {

namespace {

WindowSettings verdictWindowSettings(Colour background) {
    return {
        .title = "",
        .left = 50,
        .top = 50,
        .width = 176,
        .height = 174,
        .position = PositionRule::centred,
        // No frame and no title bar: the control box setting stays on but has nothing to show.
        .border = WindowBorder::none,
        .controlBox = true,
        .minimizeBox = false,
        .maximizeBox = false,
        .movable = true,
        .shape = WindowShape::roundedRectangle,
        .background = background,
        .backgroundPicture = {},
        .backgroundMode = PictureMode::none,
        // Without a close box, Esc and the OK button are the ways out.
        .escCloses = true,
        .enterMovesFocus = false,
        .f1OpensHelp = false,
        .showInTaskbar = true,
        .alwaysOnTop = false,
        .dragAnywhere = false,
        .keepTitleActive = false,
        .visible = true,
    };
}

ControlDefinition okButton(ElementRef ref, Routine onClick) {
    return {.id = ref.element, .name = "按钮1", .left = 64, .top = 136, .width = 48, .height = 24,
            .settings = pushButton("确定"), .events = {{Event::clicked, onClick}}, .visible = true,
            .enabled = true, .tabStop = true, .tabOrder = 0};
}

ControlDefinition verdictLabel(ElementRef ref, const char* caption) {
    return {.id = ref.element,
            .name = "标签1",
            .left = 40,
            .top = 16,
            .width = 96,
            .height = 24,
            .settings =
                LabelSettings{
                    .caption = caption,
                    .font = std::nullopt,
                    .textColour = yellow,
                    // Covered by the gradient.
                    .background = std::nullopt,
                    .dropShadow = true,
                    .border = ControlEdge::none,
                    .gradient = {black, red, black},
                    .horizontal = HorizontalAlignment::centred,
                    .vertical = VerticalAlignment::centred,
                    .wordWrap = false,
                },
            .events = {},
            .visible = true,
            .enabled = true,
            .tabStop = false,
            .tabOrder = 0};
}

ControlDefinition rose(ElementRef ref, Picture animation) {
    return {.id = ref.element,
            .name = "图片框1",
            .left = 64,
            .top = 48,
            .width = 48,
            .height = 48,
            .settings =
                PictureBoxSettings{
                    .border = ControlEdge::none,
                    // Shows through the animation's transparent pixels.
                    .background = std::nullopt,
                    .picture = animation,
                    .mode = PictureMode::naturalSize,
                    .animate = true,
                },
            .events = {},
            .visible = true,
            .enabled = true,
            .tabStop = false,
            .tabOrder = 0};
}

ControlDefinition verdictBox(ElementRef ref, std::optional<Font> font, const char* content) {
    return {.id = ref.element, .name = "编辑框1", .left = 8, .top = 104, .width = 159, .height = 24,
            .settings = centredEditBox(white, green, font, content), .events = {}, .visible = true,
            .enabled = true, .tabStop = true, .tabOrder = 0};
}

}  // namespace

WindowDefinition correctWindowDefinition() {
    using namespace CorrectWindow;
    return {
        .id = id,
        .ownElement = ownElement,
        .name = "CorrectWindow",
        .settings = verdictWindowSettings(yellowGreen),
        .controls =
            {
                okButton(按钮1, drill::closeRightAnswerWindow),
                rose(图片框1, rightAnswerAnimation()),
                verdictLabel(标签1, "解答正确"),
                verdictBox(编辑框1, std::nullopt, "(*^__^*)"),
            },
        .menu = {},
        .events = {},
    };
}

WindowDefinition wrongWindowDefinition() {
    using namespace WrongWindow;
    return {
        .id = id,
        .ownElement = ownElement,
        .name = "WrongWindow",
        .settings = verdictWindowSettings({255, 128, 128}),
        .controls =
            {
                okButton(按钮1, drill::closeWrongAnswerWindow),
                // Filled with the problem and its correct result on every activation.
                verdictBox(编辑框1, Font{"新宋体", 14, 400}, ""),
                verdictLabel(标签1, "解答错误"),
                rose(图片框1, wrongAnswerAnimation()),
            },
        .menu = {},
        // Every activation, also on returning from another program, so the box is always filled.
        .events = {{Event::activation, drill::wrongAnswerDisplay}},
    };
}

}  // namespace ui
