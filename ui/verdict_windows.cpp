// CorrectWindow and WrongWindow: one rounded, frameless layout with a gradient verdict label, an
// animated rose, a text box and an OK button. They differ in colours, texts, pictures, creation
// order and WrongWindow's activation routine.
#include "drill/judging.h"
#include "drill/window_ids.h"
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

ControlDefinition okButton(NamedElement button, Routine onClick) {
    return control(button, {64, 136, 48, 24}, pushButton("确定"), {{Event::clicked, onClick}});
}

ControlDefinition verdictLabel(NamedElement label, const char* caption) {
    return control(label, {40, 16, 96, 24},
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
                   });
}

ControlDefinition rose(NamedElement pictureBox, Picture animation, const char* spoken) {
    return spokenAs(control(pictureBox, {64, 48, 48, 48},
                   PictureBoxSettings{
                       .border = ControlEdge::none,
                       // Shows through the animation's transparent pixels.
                       .background = std::nullopt,
                       .picture = animation,
                       .mode = PictureMode::naturalSize,
                       .animate = true,
                   }),
                    spoken);
}

ControlDefinition verdictBox(NamedElement box, std::optional<Font> font, const char* content, const char* spoken) {
    return spokenAs(control(box, {8, 104, 159, 24}, centredEditBox(white, green, font, content)), spoken);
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
                okButton(QUENVO_NAMED(按钮1), drill::closeRightAnswerWindow),
                rose(QUENVO_NAMED(图片框1), rightAnswerAnimation(), "闪光的玫瑰"),
                verdictLabel(QUENVO_NAMED(标签1), "解答正确"),
                verdictBox(QUENVO_NAMED(编辑框1), std::nullopt, "(*^__^*)", "笑脸"),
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
                okButton(QUENVO_NAMED(按钮1), drill::closeWrongAnswerWindow),
                // Filled with the problem and its correct result on every activation.
                verdictBox(QUENVO_NAMED(编辑框1), Font{"新宋体", 14, 400}, "", "正确答案"),
                verdictLabel(QUENVO_NAMED(标签1), "解答错误"),
                rose(QUENVO_NAMED(图片框1), wrongAnswerAnimation(), "枯萎的玫瑰"),
            },
        .menu = {},
        // Every activation, also on returning from another program, so the box is always filled.
        .events = {{Event::activation, drill::wrongAnswerDisplay}},
    };
}

}  // namespace ui
