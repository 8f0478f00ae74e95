// The Windows headers as this front end needs them.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // std::min and std::max stay functions
#endif
#ifndef UNICODE
#define UNICODE // the W functions: every text crosses as UTF-16
#endif
#include <windows.h>

// windows.h makes FormatMessage a macro for FormatMessageW, which would
// rename the engine's message formatter.
#undef FormatMessage
