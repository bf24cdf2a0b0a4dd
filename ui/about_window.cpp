// AboutWindow: the product, its maker and its author on a pink tool window, and an OK button.
#include "drill/judging.h"
#include "drill/window_ids.h"
#include "ui/product.h"
#include "ui/window_parts.h"

namespace ui {

namespace {

// Six lines joined by CR LF, the first one empty and no break after the last.
constexpr const char* aboutText = "\r\n" QUENVO_PRODUCT_NAME "\r\n\r\n" QUENVO_MAKER
                                  "\r\n\r\n软件作者：" QUENVO_AUTHOR "   QQ：" QUENVO_CONTACT_NUMBER;

}  // namespace

WindowDefinition aboutWindowDefinition() {
    using namespace AboutWindow;
    return {
        .id = id,
        .ownElement = ownElement,
        .name = "AboutWindow",
        .settings =
            {
                .title = "",
                .left = 50,
                .top = 50,
                .width = 280,
                .height = 166,
                .position = PositionRule::centred,
                // A narrow title bar with only its close button: no text, no icon.
                .border = WindowBorder::narrowFixed,
                .controlBox = true,
                .minimizeBox = false,
                .maximizeBox = false,
                .movable = true,
                .shape = WindowShape::rectangle,
                .background = Colour{255, 168, 255},
                .backgroundPicture = {},
                .backgroundMode = PictureMode::none,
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
                control(QUENVO_NAMED(标签1), {8, 8, 258, 88},
                        LabelSettings{
                            .caption = aboutText,
                            .font = std::nullopt,
                            .textColour = red,
                            .background = yellowGreen,
                            .dropShadow = false,
                            .border = ControlEdge::sunken,
                            .gradient = {},
                            .horizontal = HorizontalAlignment::centred,
                            // Without effect: a wrapped text starts at the top.
                            .vertical = VerticalAlignment::centred,
                            .wordWrap = true,
                        }),
                control(QUENVO_NAMED(按钮1), {104, 104, 66, 30}, pushButton("确定"), {{Event::clicked, drill::closeAboutWindow}}),
            },
        .menu = {},
        .events = {},
    };
}

}  // namespace ui
