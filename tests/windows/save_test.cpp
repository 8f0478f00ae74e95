// Save through the real file dialog, in-process under Wine: the desktop folder
// from the registry, the file written, cancel, a missing folder, a full disk,
// a registry value of the wrong type.
#include "wintest.h"

#include <commdlg.h> // after windows.h, which wintest.h brings
#include <dlgs.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "safewrite.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel {
namespace {

using form::TControl;
using win32::Tfrmmain;
using wintest::TBoxScript;
using wintest::TBoxSeen;

// Save reads the desktop folder from this key's Desktop value; the wrong-type test puts a DWORD
// here and expects Save to stop on it.
constexpr const wchar_t *kShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The dialog rewrites Shell Folders\Desktop from here whenever it opens.
constexpr const wchar_t *kUserShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// One registry value, put back as it was when the test ends.
class TRegValue {
public:
    // Opens the key under HKEY_CURRENT_USER, creating it if needed, and keeps the value's type and
    // bytes so the destructor can put them back.
    TRegValue(const wchar_t *keyName, const wchar_t *name) : name_(name)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                        nullptr);
        DWORD size = 0;
        // A query with a null buffer only reports the type and size in bytes, so this call learns
        // whether the value exists and how much to keep; when it is absent, size stays 0 and old_
        // stays empty.
        had_ = RegQueryValueExW(key_, name, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS;
        old_.resize(size);
        if (had_)
            RegQueryValueExW(key_, name, nullptr, &type_, old_.data(), &size);
    }
    // Writes back the kept bytes under the kept type, or deletes the value if it did not exist
    // when the object was built, so a value the test created leaves no trace.
    ~TRegValue()
    {
        if (had_)
            RegSetValueExW(key_, name_.c_str(), 0, type_, old_.data(), static_cast<DWORD>(old_.size()));
        else
            RegDeleteValueW(key_, name_.c_str());
        RegCloseKey(key_);
    }
    TRegValue(const TRegValue &) = delete;
    TRegValue &operator=(const TRegValue &) = delete;

    // The size counts the terminating null: a 4-character path is written as (4 + 1) * 2 = 10
    // bytes.
    void Set(const std::wstring &text)
    {
        RegSetValueExW(key_, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void SetDword(DWORD value)
    {
        RegSetValueExW(key_, name_.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                       sizeof(value));
    }

private:
    HKEY key_ = nullptr;
    std::wstring name_;
    DWORD type_ = REG_SZ;
    std::vector<BYTE> old_;
    bool had_ = false;
};

// An existing empty file gives "", while one that cannot be opened leaves the stream failed and
// gives "<missing>", so a failed comparison shows which case occurred.
std::string ReadFile(const std::wstring &path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string("<missing>");
}

// A failure, such as the folder already existing, is ignored; the path is returned so the call can
// feed an expression.
std::wstring MakeFolder(const std::wstring &path)
{
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

// What the save dialog showed, and an answer for it.
struct TDialogSeen {
    // As the dialog reported it through CDM_GETFOLDERPATH, before any answer was typed.
    std::wstring folder;
    // The name field's text when the dialog came up; the tests expect it empty each time.
    std::wstring fileName;
    std::wstring filter; // the one chosen
};

// Explorer-style file dialogs keep the name in the cmb13 combo, older ones in the edt1 edit, so
// whichever exists is used.
HWND FileNameField(HWND dialog)
{
    HWND field = GetDlgItem(dialog, cmb13);
    return field ? field : GetDlgItem(dialog, edt1);
}

// The responder reads what the dialog shows, then cancels when fileName is empty or types fileName
// and confirms; seen is held by reference and must outlive the script, while fileName is copied.
TBoxScript::TResponder AnswerDialog(TDialogSeen &seen, const std::wstring &fileName)
{
    return [&seen, fileName](const TBoxSeen &box) {
        wchar_t folder[MAX_PATH] = {};
        SendMessageW(box.hwnd, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
        seen.folder = folder;
        seen.fileName = wintest::WindowText(FileNameField(box.hwnd));
        HWND filters = GetDlgItem(box.hwnd, cmb1);
        wchar_t filter[64] = {};
        // Reads the text of the currently selected filter entry into a 64-character buffer.
        SendMessageW(filters, CB_GETLBTEXT, SendMessageW(filters, CB_GETCURSEL, 0, 0),
                     reinterpret_cast<LPARAM>(filter));
        seen.filter = filter;
        if (fileName.empty()) {
            // Posted, so the dialog's own loop handles the click after the responder has returned.
            PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        // In the first test "results" ends up as results.txt on disk, so the dialog adds the
        // extension of the chosen filter.
        SetWindowTextW(FileNameField(box.hwnd), fileName.c_str());
        PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
}

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id in the name keeps two runs at once from sharing a folder; both Desktop
        // values then point at it.
        desktop = MakeFolder(std::wstring(temp) + L"vostrel-desk-" + std::to_wstring(GetCurrentProcessId()));
        shellDesktop.Set(desktop);
        userDesktop.Set(desktop);
        window = std::make_unique<Tfrmmain>(false);
        window->Show();
        wintest::Pump(*window, 100);
    }
    void TearDown() override
    {
        // The window goes first, then every file in the folder is deleted; RemoveDirectoryW
        // succeeds only once the folder is empty.
        window.reset();
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((desktop + L"\\*").c_str(), &found);
        while (search != INVALID_HANDLE_VALUE) {
            // The "." and ".." entries reach DeleteFileW too, which fails on directories and
            // leaves them alone.
            DeleteFileW((desktop + L"\\" + found.cFileName).c_str());
            if (!FindNextFileW(search, &found))
                break;
        }
        FindClose(search);
        RemoveDirectoryW(desktop.c_str());
    }

    // Types the draw into the code field and clicks the filter button; for "000" the box fills
    // with 777 entries of four bytes, 3108 in all.
    void Filter(const std::wstring &draw)
    {
        SetWindowTextW(window->Control(TControl::edtcode), draw.c_str());
        SendMessageW(window->Control(TControl::btnfilt), BM_CLICK, 0, 0);
    }
    // SendMessageW returns only after the click handler, including any modal dialog and message
    // box, has finished, so boxes.Seen() is complete when the call returns.
    void Save() { SendMessageW(window->Control(TControl::btnsave), BM_CLICK, 0, 0); }
    std::vector<std::wstring> DesktopFiles() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((desktop + L"\\*").c_str(), &found);
        while (search != INVALID_HANDLE_VALUE) {
            // Directories, including "." and "..", are skipped, so the list holds plain files
            // only.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
            if (!FindNextFileW(search, &found))
                break;
        }
        FindClose(search);
        return names;
    }

    // Declared before window, so they are destroyed after it and the registry is restored once the
    // window is gone.
    TRegValue shellDesktop{kShellFolders, L"Desktop"};
    TRegValue userDesktop{kUserShellFolders, L"Desktop"};
    std::wstring desktop;
    std::unique_ptr<Tfrmmain> window;
};

TEST_F(SaveTest, WritesTheBoxStartingOnTheDesktopAndReplacesWithoutAsking)
{
    Filter(L"000");
    TDialogSeen first;
    TDialogSeen second;
    {
        TBoxScript boxes({AnswerDialog(first, L"results")});
        Save();
        // The file dialog is the first box seen and the success message the second.
        ASSERT_EQ(boxes.Seen().size(), 2u);
        EXPECT_EQ(boxes.Seen()[1].text, L"成功保存！");
        EXPECT_FALSE(boxes.Seen()[1].hasIcon);
        EXPECT_EQ(boxes.Seen()[1].caption, L"Vostrel");
    }
    // Compared without regard to case, since the dialog may report the path in a different case.
    EXPECT_EQ(_wcsicmp(first.folder.c_str(), desktop.c_str()), 0) << wintest::Utf8(first.folder);
    EXPECT_EQ(first.fileName, L"");
    EXPECT_EQ(first.filter, L"文本文件(*.txt)");
    const std::string saved = ReadFile(desktop + L"\\results.txt");
    // 777 entries of "ddd " give 3108 bytes, the first being "000 " and the last "994 ".
    EXPECT_EQ(saved.size(), 3108u);
    EXPECT_EQ(saved.substr(0, 12), "000 001 002 ");
    EXPECT_EQ(saved.substr(saved.size() - 4), "994 ");

    // Saved again under the same name, after the box was edited: the dialog
    // starts afresh and the file is replaced without a question.
    SetWindowTextW(window->Control(TControl::memcode), L"中\r\n");
    {
        TBoxScript boxes({AnswerDialog(second, L"results.txt")});
        Save();
        ASSERT_EQ(boxes.Seen().size(), 2u);
        EXPECT_EQ(boxes.Seen()[1].text, L"成功保存！");
    }
    EXPECT_EQ(second.fileName, L"");
    EXPECT_EQ(_wcsicmp(second.folder.c_str(), desktop.c_str()), 0) << wintest::Utf8(second.folder);
    EXPECT_EQ(ReadFile(desktop + L"\\results.txt"), "\xD6\xD0\r\n"); // GBK bytes, nothing added
    // A single file remains: replacing it left no copy or temporary file beside it.
    EXPECT_EQ(DesktopFiles(), std::vector<std::wstring>{L"results.txt"});
}

TEST_F(SaveTest, CancelWritesNothingAndSaysNothing)
{
    Filter(L"000");
    TDialogSeen seen;
    TBoxScript boxes({AnswerDialog(seen, L"")});
    Save();
    // Only the file dialog was seen: cancelling shows no message.
    EXPECT_EQ(boxes.Seen().size(), 1u);
    EXPECT_TRUE(DesktopFiles().empty());
}

TEST_F(SaveTest, AMissingFolderCannotBeCreated)
{
    Filter(L"000");
    const std::wstring path = desktop + L"\\missing\\out.txt";
    TDialogSeen seen;
    TBoxScript boxes({AnswerDialog(seen, path)});
    Save();
    // Asserted first so that back() is never called on an empty list.
    ASSERT_FALSE(boxes.Seen().empty());
    const TBoxSeen &error = boxes.Seen().back();
    EXPECT_EQ(error.text, L"不能创建文件 " + path + L"：文件夹不存在.");
    EXPECT_TRUE(error.hasIcon);
    // Two boxes in all: the error ends Save without reopening the dialog.
    EXPECT_EQ(boxes.Seen().size(), 2u);
    EXPECT_TRUE(DesktopFiles().empty());
}

TEST_F(SaveTest, ADesktopValueOfTheWrongTypeEndsSaveBeforeTheDialog)
{
    shellDesktop.SetDword(1);
    // No responders: the test expects no file dialog to open at all.
    TBoxScript boxes;
    Save();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, L"'Desktop' 的数据类型是无效的.");
    EXPECT_TRUE(boxes.Seen()[0].hasIcon);
}

TEST_F(SaveTest, NoDesktopValueOpensTheDialogAnyway)
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kUserShellFolders, L"Desktop");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"Desktop");
    // With both values gone the lookup yields an empty string; the TRegValue members still restore
    // whatever was there before the test.
    EXPECT_EQ(win32::GetShellFolder(L"Desktop"), L"");
    TDialogSeen seen;
    TBoxScript boxes({AnswerDialog(seen, L"")});
    Save();
    EXPECT_EQ(boxes.Seen().size(), 1u);
}

// Needs a tiny file system, which full_disk_test.sh mounts and names in
// VOSTREL_FULL_DISK (as a path of Wine's Z: drive).
TEST_F(SaveTest, AFullDiskLeavesTheEarlierFileAsItWas)
{
    const char *where = std::getenv("VOSTREL_FULL_DISK");
    if (!where)
        GTEST_SKIP() << "run through full_disk_test.sh";
    const std::wstring folder = win32::Widen(where);
    const std::wstring path = folder + L"\\old.txt";
    // The script leaves old.txt holding "earlier" on the full disk; the check after Save shows a
    // failed write does not truncate it.
    ASSERT_EQ(ReadFile(path), "earlier");
    Filter(L"000"); // 3108 bytes; the disk has no page left for them
    TDialogSeen seen;
    TBoxScript boxes({AnswerDialog(seen, path)});
    Save();
    ASSERT_EQ(boxes.Seen().size(), 2u);
    EXPECT_EQ(boxes.Seen()[1].text, L"写流出错：磁盘已满.");
    EXPECT_TRUE(boxes.Seen()[1].hasIcon);
    EXPECT_EQ(ReadFile(path), "earlier");
}

// A temporary file a killed write left beside the file is removed by the next
// write of it; one a write under way holds open, and one of another file, stay.
// A file of the program's own is never written in place: one with a second
// name is refused and keeps its bytes.
TEST(SafeWrite, TheNextWriteRemovesWhatAKilledOneLeftAndAStoreIsNeverWrittenInPlace)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        MakeFolder(std::wstring(temp) + L"vostrel-left-" + std::to_wstring(GetCurrentProcessId())) + L"\\";
    // Each name below is a temporary name: the prefix for out.txt plus six characters, and one
    // with another file's prefix.
    const std::wstring prefix = win32::Widen(TemporaryPrefix("out.txt"));
    const std::wstring dead = prefix + L"Ab3dEf", live = prefix + L"xyz123",
                       other = win32::Widen(TemporaryPrefix("other.txt")) + L"Ab3dEf";
    const auto put = [&](const std::wstring &name, const std::string &bytes) {
        std::ofstream((folder + name).c_str(), std::ios::binary) << bytes;
    };
    for (const std::wstring &name : {dead, live, other})
        put(name, std::string(70'000, 'x'));
    // Share mode 0 keeps any other open of this file failing while the handle lives, which is what
    // a write under way holds.
    const HANDLE held = CreateFileW((folder + live).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    EXPECT_TRUE(WriteFileSafely(win32::Narrow(folder + L"out.txt"), "new").Ok());
    EXPECT_EQ(ReadFile(folder + L"out.txt"), "new");
    // The held one cannot be read while held: only whether it is there.
    const auto there = [&](const std::wstring &name) {
        return GetFileAttributesW((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    EXPECT_FALSE(there(dead));
    EXPECT_TRUE(there(live));
    EXPECT_TRUE(there(other));
    CloseHandle(held);
    put(dead, "left");
    // With the hold released, ReplaceFileWhole removes both leftovers of out.txt, the freshly put
    // dead one and the once-held live one.
    EXPECT_TRUE(ReplaceFileWhole(win32::Narrow(folder + L"out.txt"), "whole").Ok());
    EXPECT_EQ(ReadFile(folder + L"out.txt"), "whole");
    EXPECT_FALSE(there(dead));
    EXPECT_FALSE(there(live));

    // A second name for out.txt makes it a file with two links, which ReplaceFileWhole refuses
    // with HardLinked, leaving both names unchanged.
    ASSERT_TRUE(CreateHardLinkW((folder + L"twin.txt").c_str(), (folder + L"out.txt").c_str(), nullptr));
    const TWriteResult linked = ReplaceFileWhole(win32::Narrow(folder + L"out.txt"), "changed");
    EXPECT_EQ(linked.Error().fault, TFileFault::HardLinked);
    EXPECT_EQ(ReadFile(folder + L"out.txt"), "whole");
    EXPECT_EQ(ReadFile(folder + L"twin.txt"), "whole");
    // A Save may still write it in place, where both names see the new text.
    EXPECT_TRUE(WriteFileSafely(win32::Narrow(folder + L"out.txt"), "saved").Ok());
    EXPECT_EQ(ReadFile(folder + L"twin.txt"), "saved");

    // dead and live are gone by now, so only these three names remain to delete before the folder
    // can be removed.
    for (const std::wstring &name : {std::wstring(L"out.txt"), std::wstring(L"twin.txt"), other})
        DeleteFileW((folder + name).c_str());
    RemoveDirectoryW(folder.c_str());
}

} // namespace
} // namespace vostrel
