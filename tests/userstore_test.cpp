// The per-user files against the names a hostile or careless user hands them:
// the ledger, the draws and the conditions file refuse the same names for the
// same reasons, in the same words, in the library and in vostrel-cli alike.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "cli_run.h"
#include "conditionsfile.h"
#include "drawsfile.h"
#include "hostile_paths.h"
#include "ledgerfile.h"

namespace vostrel::test {
namespace {

using Kind = TStoreError::Kind;

struct StoreCase {
    const char *name;
    const TStore *store;
    std::function<TStoreError(const TStorePlace &)> read, write;
};

const TStoreWait kShortWait(std::chrono::milliseconds(200));

const StoreCase kStores[] = {
    {"ledger", &kLedgerStore, [](const TStorePlace &p) { return LoadLedgerFile(p, kShortWait).error; },
     [](const TStorePlace &p) {
         TLedgerEntry entry;
         entry.issue = "2026001";
         entry.numbers = {123};
         return AddLedgerEntry(p, entry, kShortWait).error;
     }},
    {"draws", &kDrawsStore, [](const TStorePlace &p) { return LoadDrawsFile(p, kShortWait).error; },
     [](const TStorePlace &p) {
         TDrawEntry draw;
         draw.issue = "2026001";
         draw.number = 2026001;
         draw.draw = 581;
         return AddDrawToFile(p, draw, kShortWait).error;
     }},
    {"conditions", &kConditionsStore, [](const TStorePlace &p) { return LoadConditionsFile(p).error; },
     [](const TStorePlace &p) { return SaveConditionsFile(p, *ParsePlayFile("sum=10-17\n").choice); }},
};

struct Outcome {
    Kind kind;
    TFileFault fault;
};

struct HostileCase {
    const char *name; // as HostilePaths names it
    Outcome read, write;
};

// What the words say of a path in any folder.
std::string Words(const StoreCase &store, const std::string &folder, const std::string &path,
                  const TStoreError &error)
{
    const auto same = [](std::string_view text) { return std::string(text); };
    const auto shown = [&folder](std::string_view p) {
        std::string text(p);
        return text.starts_with(folder) ? "@" + text.substr(folder.size()) : text;
    };
    return StoreErrorText(*store.store, StorePlaceAt(path), error, {same, shown, same});
}

class EveryStore : public ::testing::TestWithParam<HostileCase> {};

TEST_P(EveryStore, RefusesTheNameForTheSameReasonInTheSameWords)
{
    const HostileCase &c = GetParam();
    std::map<std::string, std::string> readWords, writeWords;
    std::string shownPath;
    for (const StoreCase &store : kStores) {
        SCOPED_TRACE(store.name);
        // A folder of its own: a write through a dangling link makes a file.
        TTempDir dir;
        std::string path;
        bool regular = false;
        for (const THostilePath &p : HostilePaths(dir.path()))
            if (std::string(p.name) == c.name) {
                path = p.path;
                regular = p.regular;
            }
        ASSERT_FALSE(path.empty());
        shownPath = "@" + path.substr(dir.path().size());
        const std::string before = regular ? ReadFileBytes(path) : std::string();

        const TStoreError read = store.read(StorePlaceAt(path));
        EXPECT_EQ(read.kind, c.read.kind) << Words(store, dir.path(), path, read);
        EXPECT_EQ(read.file.fault, c.read.fault);
        readWords[store.name] = Words(store, dir.path(), path, read);

        const TStoreError write = store.write(StorePlaceAt(path));
        EXPECT_EQ(write.kind, c.write.kind) << Words(store, dir.path(), path, write);
        EXPECT_EQ(write.file.fault, c.write.fault);
        writeWords[store.name] = Words(store, dir.path(), path, write);
        if (regular) {
            EXPECT_EQ(ReadFileBytes(path), before) << "a refused write changes nothing";
        }
    }
    // Damage is each file's own; a refused name is no file's.
    for (const auto &[words, outcome] : {std::pair{&readWords, c.read}, std::pair{&writeWords, c.write}}) {
        if (outcome.kind == Kind::Damaged)
            continue;
        EXPECT_EQ(words->at("draws"), words->at("ledger"));
        EXPECT_EQ(words->at("conditions"), words->at("ledger"));
    }
    // The reason is the one every file message shares.
    if (c.read.kind == Kind::CannotRead) {
        EXPECT_EQ(readWords.at("ledger"),
                  "不能打开文件 " + shownPath + "：" + FileFaultText({c.read.fault, 0}));
    }
    if (c.write.kind == Kind::CannotWrite) {
        EXPECT_EQ(writeWords.at("ledger"),
                  "不能写入文件 " + shownPath + "：" + FileFaultText({c.write.fault, 0}) + "，文件保持原样");
    }
}

const Outcome kNotRegularRead{Kind::CannotRead, TFileFault::NotRegular};
const Outcome kNotRegularWrite{Kind::CannotWrite, TFileFault::NotRegular};
const Outcome kFine{Kind::None, TFileFault::None};

INSTANTIATE_TEST_SUITE_P(
    Table, EveryStore,
    ::testing::Values(HostileCase{"fifo", kNotRegularRead, kNotRegularWrite},
                      HostileCase{"device", kNotRegularRead, kNotRegularWrite},
                      HostileCase{"socket", kNotRegularRead, kNotRegularWrite},
                      HostileCase{"link-to-fifo", kNotRegularRead, kNotRegularWrite},
                      HostileCase{"folder",
                                  {Kind::CannotRead, TFileFault::IsFolder},
                                  {Kind::CannotWrite, TFileFault::IsFolder}},
                      HostileCase{"missing-folder",
                                  {Kind::CannotRead, TFileFault::FolderMissing},
                                  {Kind::CannotWrite, TFileFault::FolderMissing}},
                      // A link to a file still to be made: nothing yet, and made where it leads.
                      HostileCase{"dangling-link", kFine, kFine},
                      // "earlier" is no line of any of them; a second name is never written.
                      HostileCase{"hard-link",
                                  {Kind::Damaged, TFileFault::None},
                                  {Kind::CannotWrite, TFileFault::HardLinked}}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::erase(name, '-');
        return name;
    });

// vostrel-cli says the same of each name, whichever file it was to read.
TEST(EveryStoreInTheCli, RefusesAHostileNameInTheSameWords)
{
    TTempDir dir;
    for (const THostilePath &p : HostilePaths(dir.path())) {
        if (p.regular || std::string(p.name) == "dangling-link")
            continue;
        SCOPED_TRACE(p.name);
        std::map<std::string, TProcessResult> runs;
        for (const auto &[store, args] : std::map<std::string, std::vector<std::string>>{
                 {"ledger", {"ledger", "list", "--ledger", p.path}},
                 {"draws", {"draws", "list", "--draws", p.path}},
                 {"conditions", {"123", "--count", "--conditions-file", p.path}}}) {
            std::vector<std::string> bounded = {"/usr/bin/timeout", "-s", "KILL", "10", VOSTREL_CLI};
            bounded.insert(bounded.end(), args.begin(), args.end());
            runs[store] = RunProcess(bounded);
            EXPECT_EQ(runs[store].status, 2) << store << ": " << runs[store].err;
        }
        EXPECT_NE(runs["ledger"].err.find("不能打开文件 " + p.path + "："), std::string::npos)
            << runs["ledger"].err;
        EXPECT_EQ(runs["draws"].err, runs["ledger"].err);
        EXPECT_EQ(runs["conditions"].err, runs["ledger"].err);
    }
}

} // namespace
} // namespace vostrel::test
