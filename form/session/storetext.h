// What a failure of a per-user file says in a window: the store's one text,
// in GBK, naming the file as the window shows paths.
#pragma once

#include <string>

#include "ansicodec.h"
#include "store.h"

namespace vostrel::form {

inline std::string StoreErrorText(const TStore &store, const TStorePlace &place, const TStoreError &error)
{
    const auto ansi = [](std::string_view utf8) { return Utf8ToAnsi(utf8); };
    return vostrel::StoreErrorText(store, place, error,
                                   {ansi, ansi, [](std::string_view gbk) { return std::string(gbk); }});
}

} // namespace vostrel::form
