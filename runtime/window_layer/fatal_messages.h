// The messages of the fatal report for references that name nothing loaded.
#pragma once

inline constexpr const char* missingWindowOrControl = "窗口或控件不存在或未被载入";
inline constexpr const char* controlWindowNotLoaded = "控件所在的窗口未被载入";
