// The texts of the fatal report, built in fixed buffers: the report must still work when the heap
// has just refused a block, so nothing on its way may take one.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

class ErrorText {
public:
    static constexpr std::size_t capacity = 512;  // far more than any message of the program

    // What does not fit is cut off.
    ErrorText& operator+=(std::string_view bytes) {
        const std::size_t n = std::min(bytes.size(), capacity - length_);
        std::copy_n(bytes.data(), n, bytes_ + length_);
        length_ += n;
        return *this;
    }
    template <class Integer>
    ErrorText& appendDecimal(Integer value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return *this += std::string_view(digits, static_cast<std::size_t>(end - digits));
    }
    std::string_view view() const { return {bytes_, length_}; }

private:
    char bytes_[capacity];
    std::size_t length_ = 0;
};

// "运行时出错!", then the code when it is not 0, then the message when there is one, with CR LF
// line breaks.
inline ErrorText runtimeErrorText(std::string_view message, std::int32_t code) {
    ErrorText text;
    text += "运行时出错!\r\n\r\n";
    if (code != 0) (text += "错误代码：").appendDecimal(code) += "\r\n\r\n";
    if (!message.empty()) text += "错误信息：", text += message, text += "\r\n";
    return text;
}

// The message for a refused block of that many bytes.
inline ErrorText outOfMemoryMessage(std::size_t bytes) {
    ErrorText message;
    (message += "分配 ").appendDecimal(bytes) += " 字节内存失败!";
    return message;
}
