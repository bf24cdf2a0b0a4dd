// The identifiers of the program's four windows and of their elements. The window definitions are
// built on these, and the drill addresses its boxes by them.
#pragma once

#include "runtime/windows/references.h"

namespace MainWindow {
inline constexpr WindowId id = 1;
inline constexpr ElementRef 编辑框1{id, 2}, 编辑框2{id, 3}, 编辑框3{id, 4}, 编辑框4{id, 5}, 编辑框5{id, 6};
inline constexpr ElementRef 按钮1{id, 7}, 按钮2{id, 8}, 按钮3{id, 9}, 按钮4{id, 10}, 按钮5{id, 11};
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
