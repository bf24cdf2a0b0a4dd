// The one fatal error report: an error box captioned "错误", then the process ends with -1,
// without the exit clean-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

[[noreturn]] void reportRuntimeError(std::string_view message, std::int32_t code);

// The report for a block the heap refused; start-up installs it as the value services' handler.
[[noreturn]] void reportOutOfMemory(std::size_t bytes);
