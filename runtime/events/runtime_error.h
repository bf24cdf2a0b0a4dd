// The one fatal error report: an error box captioned "错误", then the process ends with -1,
// without the exit clean-up.
#pragma once

#include <cstdint>
#include <string_view>

[[noreturn]] void reportRuntimeError(std::string_view message, std::int32_t code);
