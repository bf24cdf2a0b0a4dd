// The one fatal error report: an error box captioned "错误", then the process ends with -1,
// without the exit clean-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

[[noreturn]] void reportRuntimeError(std::string_view message, std::int32_t code);

// The text of the report: "运行时出错!", then the code when it is not 0, then the message when
// there is one, with CR LF line breaks.
std::string runtimeErrorText(std::string_view message, std::int32_t code);
