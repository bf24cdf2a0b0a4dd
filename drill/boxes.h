// Reading and writing box contents, the drill's one use of control properties.
#pragma once

#include <variant>

#include "runtime/values/text.h"
#include "runtime/window_layer/window_services.h"

namespace drill {

// A new owned text, or absent when the box is empty.
inline Text readContent(ElementRef box) {
    return std::get<Text>(readControlProperty(box, PropertyCode::content, -1));
}

inline void writeContent(ElementRef box, const Text& text) {
    writeControlProperty(box, PropertyCode::content, -1, text);
}

}  // namespace drill
