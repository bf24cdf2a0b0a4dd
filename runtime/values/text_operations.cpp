// Joining and comparing texts.
#include "runtime/values/text_operations.h"

#include <cstring>

Text concatTextParts(std::initializer_list<const Text*> parts) {
    std::size_t length = 0;
    for (const Text* part : parts) length += part->view().size();
    char* writable = nullptr;
    Text joined = Text::allocate(length, writable);
    for (const Text* part : parts) {
        std::string_view bytes = part->view();
        if (!bytes.empty()) std::memcpy(writable, bytes.data(), bytes.size());
        writable += bytes.size();
    }
    return joined;
}

std::int32_t compareTexts(const Text& a, const Text& b) noexcept {
    // string_view compares as unsigned char, and a proper prefix orders first.
    const int order = a.view().compare(b.view());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
