// The per-user files as the commands name them: the option that names
// another file, and every failure of a store in the terminal's encoding.
#pragma once

#include <string>
#include <string_view>

#include "args.h"
#include "conditionsfile.h"
#include "store.h"

namespace vostrel::cli {

// The file the option names, or the store's own.
TStorePlace StorePlaceOf(const TArgs &args, const TStore &store);

// The message for a failed operation on the store's file, ready for the
// terminal: the store's one text, and for a file the command cannot place,
// the option that names one.
std::string StoreFailure(const TStore &store, const TStorePlace &place, const TStoreError &error);

// The choice the conditions window saved (--saved-conditions) or a file of
// the same form (--conditions-file); nothing on when neither is given. An
// error for the terminal, or an empty text.
std::string SavedConditions(const TArgs &args, TPlayChoice &choice, bool &given);

} // namespace vostrel::cli
