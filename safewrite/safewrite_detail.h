// Between the safe writer's entry points, written once, and each system's way
// of writing.
#pragma once

#include <string>
#include <string_view>

#include "safewrite.h"

namespace vostrel::detail {

// Whole: the program's own files, replaced whole or not at all. In place
// where needed: a player's Save, which may have to write into the file itself.
enum class TPolicy { InPlaceWhereNeeded, Whole };

TWriteResult WriteWithPolicy(const std::string &path, std::string_view bytes, TAwaitReader await,
                             TPolicy policy);

} // namespace vostrel::detail
