// MainWindow: the problem board, the two counters, the operand range, the four operation buttons
// around an empty square, the judge button and the about menu.
#include "drill/judging.h"
#include "drill/problem_generator.h"
#include "drill/window_ids.h"
#include "ui/pictures.h"
#include "ui/product.h"
#include "ui/window_parts.h"

namespace ui {

WindowDefinition mainWindowDefinition() {
    using namespace MainWindow;
    constexpr Colour rangeBlue{0, 136, 255};
    const Font boardFont{"黑体", 32, 400};

    return {
        .id = id,
        .ownElement = ownElement,
        .name = "MainWindow",
        .settings =
            {
                .title = QUENVO_PRODUCT_NAME,
                // The stored place is kept, but the window is always centred.
                .left = 50,
                .top = 50,
                // The board picture's size: one tile covers the client area.
                .width = 358,
                .height = 262,
                .position = PositionRule::centred,
                .border = WindowBorder::fixed,
                .controlBox = true,
                .minimizeBox = false,
                .maximizeBox = false,
                .movable = true,
                .shape = WindowShape::rectangle,
                .background = std::nullopt,
                .backgroundPicture = boardPicture(),
                .backgroundMode = PictureMode::tiled,
                // Esc here ends the program.
                .escCloses = true,
                .enterMovesFocus = false,
                .f1OpensHelp = false,
                .showInTaskbar = true,
                .alwaysOnTop = false,
                .dragAnywhere = false,
                .keepTitleActive = false,
                .visible = true,
            },
        .controls =
            {
                spokenAs(control(QUENVO_NAMED(编辑框1), {8, 8, 336, 96}, typedWithDigits(centredEditBox(white, black, boardFont, ""))), "题目和答案"),
                spokenAs(control(QUENVO_NAMED(编辑框2), {8, 120, 48, 24}, centredEditBox(black, green, std::nullopt, "")), "答对次数"),
                spokenAs(control(QUENVO_NAMED(编辑框3), {64, 120, 48, 24}, centredEditBox(black, red, std::nullopt, "")), "答错次数"),
                spokenAs(control(QUENVO_NAMED(编辑框4), {120, 120, 48, 24}, typedWithDigits(centredEditBox(black, yellow, std::nullopt, "0"))), "范围下限"),
                spokenAs(control(QUENVO_NAMED(编辑框5), {176, 120, 48, 24}, typedWithDigits(centredEditBox(black, rangeBlue, std::nullopt, "30"))), "范围上限"),
                control(QUENVO_NAMED(按钮1), {8, 152, 216, 40}, pushButton("“电脑Pimbo”判断对错"), {{Event::clicked, drill::judge}}),
                // The operations form a cross around the empty square at 280, 144.
                control(QUENVO_NAMED(按钮2), {280, 120, 32, 24}, pushButton("+"), {{Event::clicked, drill::addition}}),
                control(QUENVO_NAMED(按钮3), {280, 168, 32, 24}, pushButton("-"), {{Event::clicked, drill::subtraction}}),
                control(QUENVO_NAMED(按钮4), {248, 144, 32, 24}, pushButton("×"), {{Event::clicked, drill::multiplication}}),
                control(QUENVO_NAMED(按钮5), {312, 144, 32, 24}, pushButton("÷"), {{Event::clicked, drill::division}}),
            },
        .menu =
            {
                // The drop-down only opens; the item under it runs the about routine.
                {.id = 关于软件.element, .caption = "关于软件", .level = 0, .routine = nullptr, .enabled = true,
                 .visible = true, .checked = false},
                {.id = 说明.element, .caption = "说明", .level = 1, .routine = drill::about, .enabled = true,
                 .visible = true, .checked = false},
            },
        // Nothing answers the close request, so closing is never refused.
        .events = {},
    };
}

}  // namespace ui
