// The identifiers of the program's four windows and of their elements. The window definitions are
// built on these, and the drill addresses its boxes by them. Each window's own element is 1, so
// {window, 1} and {window, 0} both name the window itself.
#pragma once

#include "runtime/definitions/references.h"

namespace MainWindow {
inline constexpr WindowId id = 1;
inline constexpr ElementRef 编辑框1{id, 2}, 编辑框2{id, 3}, 编辑框3{id, 4}, 编辑框4{id, 5}, 编辑框5{id, 6};
inline constexpr ElementRef 按钮1{id, 7}, 按钮2{id, 8}, 按钮3{id, 9}, 按钮4{id, 10}, 按钮5{id, 11};
// The menu: the drop-down "关于软件" and its one item "说明".
inline constexpr ElementRef 关于软件{id, 12}, 说明{id, 13};
}  // namespace MainWindow

namespace CorrectWindow {
inline constexpr WindowId id = 2;
inline constexpr ElementRef 按钮1{id, 2}, 图片框1{id, 3}, 标签1{id, 4}, 编辑框1{id, 5};
}  // namespace CorrectWindow

namespace WrongWindow {
inline constexpr WindowId id = 3;
inline constexpr ElementRef 按钮1{id, 2}, 编辑框1{id, 3}, 标签1{id, 4}, 图片框1{id, 5};
}  // namespace WrongWindow

namespace AboutWindow {
inline constexpr WindowId id = 4;
inline constexpr ElementRef 标签1{id, 2}, 按钮1{id, 3};
}  // namespace AboutWindow
