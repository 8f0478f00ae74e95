// The conditions, the tolerance and group play the player chose in the
// conditions window, in the one small file that keeps them between sessions
// (conditions.txt) and that vostrel-cli reads too. The file is UTF-8; texts
// are GBK at the functions' edges.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conditions.h"
#include "store.h"

namespace vostrel {

struct TPlayChoice {
    TConditions conditions; // with the tolerance
    bool group = false;     // 组选: the results box lists groups

    // Anything that makes a Filter run differ from the plain rules.
    bool AnyOn() const { return conditions.AnyOn() || conditions.tolerance > 0 || group; }
    bool operator==(const TPlayChoice &other) const;
};

// The file: "name=LIST" lines in UTF-8 (sum, span, odd, big, prime,
// hundreds, tens, ones, form; tolerance=N; group=1), only for what is on.
std::string PlayFileText(const TPlayChoice &choice);
struct TPlayFileParse {
    std::optional<TPlayChoice> choice;
    std::string error; // GBK: the line and what is wrong with it
};
// Reads the file's bytes as a player's editor may have saved them: UTF-8
// with or without a byte-order mark, or GBK; LF or CRLF line ends.
TPlayFileParse ParsePlayFile(std::string_view bytes);
// A larger file is not one the window wrote: it is refused, not cut.
inline constexpr std::size_t kPlayFileLimit = std::size_t{1} << 20;

inline constexpr TStore kConditionsStore{
    .fileName = "conditions.txt",
    .config = true,
    .readLimit = kPlayFileLimit,
    .noun = "条件文件",
    .item = "条件",
    .one = "这一项",
    .stops = "不会使用这个文件",
};

// The file's place in the per-user configuration folder (UTF-8):
// $XDG_CONFIG_HOME/vostrel/conditions.txt, ~/.config/vostrel/conditions.txt,
// or %APPDATA%\Vostrel\conditions.txt on Windows; empty when none is known.
inline std::string DefaultPlayFilePath()
{
    return DefaultStorePlace(kConditionsStore).path;
}

struct TConditionsLoad {
    TPlayChoice choice;   // nothing on for a file not yet made, and on an error
    bool missing = false; // no file yet
    TStoreError error;
};
// Reads the choice. A file the window never wrote chooses nothing; a line
// that cannot be read is Damaged, its detail naming it.
TConditionsLoad LoadConditionsFile(const TStorePlace &place);
// Replaces the file whole through the safe writer, or leaves it as it was;
// the default place's folder is made first.
TStoreError SaveConditionsFile(const TStorePlace &place, const TPlayChoice &choice);

} // namespace vostrel
