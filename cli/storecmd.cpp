#include "storecmd.h"

#include "ansicodec.h"
#include "drawsfile.h"
#include "io.h"
#include "ledgerfile.h"
#include "messages.h"

namespace vostrel::cli {

namespace {

// How a command names each store's file, and what it says when that name
// is empty.
struct TStoreOption {
    const TStore *store;
    std::string_view option;
    std::string_view emptyName;
};
constexpr TStoreOption kStoreOptions[] = {
    {&kLedgerStore, "--ledger", text::kLedgerEmptyName},
    {&kDrawsStore, "--draws", text::kDrawsEmptyName},
    {&kConditionsStore, "--conditions-file", text::kConditionsEmptyName},
};

const TStoreOption &OptionOf(const TStore &store)
{
    for (const TStoreOption &option : kStoreOptions)
        if (option.store == &store)
            return option;
    return kStoreOptions[0];
}

} // namespace

TStorePlace StorePlaceOf(const TArgs &args, const TStore &store)
{
    if (std::optional<std::string> path = args.Text(OptionOf(store).option))
        return StorePlaceAt(*path);
    return DefaultStorePlace(store);
}

std::string StoreFailure(const TStore &store, const TStorePlace &place, const TStoreError &error)
{
    const TStoreOption &option = OptionOf(store);
    // The default place knows it is one; an empty name is the player's.
    if (error.kind == TStoreError::Kind::NoPlace && !place.makeFolder)
        return Say(option.emptyName);
    std::string said = StoreErrorText(store, place, error,
                                      {[](std::string_view utf8) { return Say(utf8); },
                                       [](std::string_view path) { return DisplayName(std::string(path)); },
                                       [](std::string_view gbk) { return AnsiToLocale(gbk); }});
    if (error.kind == TStoreError::Kind::NoPlace)
        said = Say(text::kNamePlace, {said, option.option});
    return said;
}

std::string SavedConditions(const TArgs &args, TPlayChoice &choice, bool &given)
{
    given = args.Has("--saved-conditions") || args.Has("--conditions-file");
    if (!given)
        return {};
    if (std::string error = args.Exclusive({"--saved-conditions", "--conditions-file"}); !error.empty())
        return error;
    const TStorePlace place = StorePlaceOf(args, kConditionsStore);
    const TConditionsLoad load = LoadConditionsFile(place);
    if (!load.error.Ok())
        return StoreFailure(kConditionsStore, place, load.error);
    // A file the player names must be there; the window's own is not there
    // until a condition was first chosen.
    if (load.missing && !place.makeFolder)
        return StoreFailure(kConditionsStore, place,
                            {TStoreError::Kind::CannotRead, {TFileFault::Missing, 0}, {}});
    choice = load.choice;
    return {};
}

} // namespace vostrel::cli
