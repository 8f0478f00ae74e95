// Windows without a toolkit: the form's views as plain records of what the
// handlers did, so a test drives the forms exactly as a front end would.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ansicodec.h"
#include "form/backtest/backtestwindow.h"
#include "form/conditions/conditionswindow.h"
#include "form/ledger/ledgerwindow.h"
#include "form/main/u_main.h"
#include "form/record/recorddialog.h"

namespace vostrel::test {

// UTF-8 source text as the GBK the forms speak.
inline std::string A(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

// Any window's controls, as form::TControlView: what the form wrote, read
// back. Once connected, a write fires the control's event as a toolkit's
// change notice does, and Press is a button's click.
template <class TId> class TFakeControls : public form::TControlView {
public:
    std::map<TId, std::string> texts, hints;
    std::map<TId, bool> checks, enabled, visible;
    std::map<TId, double> numbers;
    std::map<TId, std::pair<double, double>> ranges;
    std::map<TId, int> refreshes, progress;
    // The selected row of the window's table: no window here has two
    // tables a row is chosen in.
    int selected = -1;
    std::optional<TId> focused;
    std::function<void(TId)> fire; // the form's ControlEvent
    // A button's or a label's text written is no event in a toolkit; a
    // window whose form writes them says which controls those are.
    std::function<bool(TId)> silentText;

    std::string Text(int control) const override { return Find(texts, control, std::string()); }
    void SetText(int control, std::string_view ansiText) override
    {
        texts[TId(control)] = std::string(ansiText);
        if (!silentText || !silentText(TId(control)))
            Fire(control);
    }
    bool Checked(int control) const override { return Find(checks, control, false); }
    void SetChecked(int control, bool on) override
    {
        checks[TId(control)] = on;
        Fire(control);
    }
    double Number(int control) const override { return Find(numbers, control, 0.0); }
    void SetNumber(int control, double value) override
    {
        if (const auto range = ranges.find(TId(control)); range != ranges.end())
            value = std::clamp(value, range->second.first, range->second.second);
        numbers[TId(control)] = value;
        Fire(control);
    }
    void SetRange(int control, double minimum, double maximum) override
    {
        ranges[TId(control)] = {minimum, maximum};
        const double value = Number(control);
        if (value != std::clamp(value, minimum, maximum))
            SetNumber(control, value);
    }
    void SetEnabled(int control, bool on) override { enabled[TId(control)] = on; }
    void SetVisible(int control, bool on) override { visible[TId(control)] = on; }
    void Focus(int control) override { focused = TId(control); }
    void SetHint(int control, std::string_view ansiText) override
    {
        hints[TId(control)] = std::string(ansiText);
    }
    // As a list does, a table shown afresh loses its selection.
    void Refresh(int control) override
    {
        ++refreshes[TId(control)];
        selected = -1;
    }
    int SelectedRow(int) const override { return selected; }
    void SelectRow(int, int row) override { selected = row; }
    void SetProgress(int control, int permille) override { progress[TId(control)] = permille; }

    // The same, named by the window's own ids.
    std::string Text(TId control) const { return Text(int(control)); }
    void SetText(TId control, std::string_view ansiText) { SetText(int(control), ansiText); }
    bool Checked(TId control) const { return Checked(int(control)); }
    void SetChecked(TId control, bool on) { SetChecked(int(control), on); }
    double Number(TId control) const { return Number(int(control)); }
    void SetNumber(TId control, double value) { SetNumber(int(control), value); }
    bool Enabled(TId control) const { return Find(enabled, int(control), true); }
    void Type(TId control, std::string_view ansiText) { SetText(int(control), ansiText); }
    void Press(TId control) { Fire(int(control)); }

private:
    template <class TMap, class TValue> static TValue Find(const TMap &map, int control, TValue none)
    {
        const auto at = map.find(TId(control));
        return at == map.end() ? none : at->second;
    }
    void Fire(int control)
    {
        if (fire)
            fire(TId(control));
    }
};

// The recording dialog: the form writes into it, the test reads what it
// showed and answers as a player would.
class TFakeRecordView : public TFakeControls<form::TRcControl>, public form::TRecordView {
public:
    std::vector<std::string> errors;
    bool closed = false;
    form::TFormJob *job = nullptr; // started, not yet run

    void ShowErrorBox(std::string_view ansiText) override { errors.emplace_back(ansiText); }
    void CloseDialog() override { closed = true; }
    void StartJob(form::TFormJob &started) override { job = &started; }
};

// How the player answers the recording dialog: an issue typed over the
// proposed one (or kept), a multiple, then 记入; nothing answers 取消.
struct TRecordAnswer {
    std::optional<std::string> issue;
    int multiple = 1;
};

class TFakeMainView : public TFakeControls<form::TControl>, public form::TView {
public:
    // The windows' session, which the main window's form is made with; the
    // entries recorded through it are counted.
    form::TSession session;
    form::Tfrmmain *form = nullptr; // receives the change events
    int ledgerChanges = 0;

    TFakeMainView()
    {
        fire = [this](form::TControl control) {
            if (form)
                form->ControlEvent(control);
        };
        silentText = [](form::TControl control) {
            return form::Entry(control).kind == form::TControlKind::Button;
        };
        session.Listen(this, [this](form::TSessionChange change) {
            if (change == form::TSessionChange::LedgerEntries)
                ++ledgerChanges;
        });
    }

    std::vector<std::string> messages, errors;
    std::string playPath; // the conditions' file; empty: none, never the user's own

    void ShowMessage(std::string_view ansiText) override { messages.emplace_back(ansiText); }
    void ShowErrorBox(std::string_view ansiText) override { errors.emplace_back(ansiText); }
    void SetClipboard(std::string_view) override {}
    void SetBusy(bool) override {}
    void CloseWindow() override {}
    std::string ShellFolder(std::string_view) override { return {}; }
    std::optional<std::string> AskSaveFile(const std::string &) override { return std::nullopt; }
    TWriteResult WriteFile(const std::string &, std::string_view) override { return {}; }
    std::string PlayFilePath() override { return playPath; }

    std::optional<TRecordAnswer> recordAnswer;
    TFakeRecordView record; // the last recording dialog, as it closed

    form::TFormJob *job = nullptr; // started, not yet run
    void StartJob(form::TFormJob &started) override { job = &started; }
    // Runs the job started as a front end's thread would, then tells the form.
    void FinishJob()
    {
        if (form::TFormJob *started = std::exchange(job, nullptr)) {
            started->Run();
            form->Guarded(&form::Tfrmmain::JobFinished);
        }
    }

    std::optional<int> AskRecord(form::TRecordDraft draft) override
    {
        record = {};
        form::Tfrmrecord dialog(record, record, session, std::move(draft));
        dialog.FormCreate();
        // The draws read for the issue it proposes, before the player acts.
        if (form::TFormJob *reading = std::exchange(record.job, nullptr)) {
            reading->Run();
            dialog.JobFinished();
        }
        // The player's edits and presses run what the dialog's table binds.
        record.fire = [&dialog](form::TRcControl control) { dialog.ControlEvent(control); };
        if (!recordAnswer) {
            record.Press(form::TRcControl::btncancel);
        } else {
            if (recordAnswer->issue)
                record.Type(form::TRcControl::edtissue, *recordAnswer->issue);
            record.SetNumber(int(form::TRcControl::spnmultiple), recordAnswer->multiple);
            record.Press(form::TRcControl::btnok);
        }
        record.fire = nullptr;
        return dialog.RecordedId();
    }
};

// The conditions window: typing into a field or ticking a box runs what the
// window's table binds, as a toolkit's signal does.
class TFakeConditionsView : public TFakeControls<form::TCdControl>, public form::TConditionsView {
public:
    form::Tfrmconditions *form = nullptr;
    std::vector<std::string> errors;
    bool closed = false;

    TFakeConditionsView()
    {
        fire = [this](form::TCdControl control) {
            if (form)
                form->ControlEvent(control);
        };
    }
    void ShowErrorBox(std::string_view ansiText) override { errors.emplace_back(ansiText); }
    void CloseWindow() override { closed = true; }

    std::string Line() const { return Text(form::TCdControl::lblkept); }
    double Tolerance() const { return Number(form::TCdControl::spntolerance); }
    double MostTolerance() const { return ranges.at(form::TCdControl::spntolerance).second; }
};

// Only what a player types into a field or a number is an event; a text the
// form gives a label or a button is not.
inline bool Typed(form::TControlKind kind)
{
    return kind == form::TControlKind::Field || kind == form::TControlKind::Number;
}

// The back-test window: a press runs what the window's table binds.
class TFakeBacktestView : public TFakeControls<form::TBtControl>, public form::TBacktestView {
public:
    form::Tfrmbacktest *form = nullptr;
    std::string title;
    bool busy = false;
    std::vector<std::string> messages, errors;
    std::optional<std::string> historyAnswer, csvAnswer;
    std::string historyFolder, csvFolder, csvName;
    std::map<std::string, std::string> written;
    form::THistoryLoad *job = nullptr; // started, not yet run
    bool closed = false;

    TFakeBacktestView()
    {
        for (std::size_t i = 0; i < form::kBtControlCount; ++i) {
            const auto control = static_cast<form::TBtControl>(i);
            numbers[control] = form::BtEntry(control).range.value;
            enabled[control] = visible[control] = true;
        }
        fire = [this](form::TBtControl control) {
            if (form)
                form->ControlEvent(control);
        };
        silentText = [](form::TBtControl control) { return !Typed(form::BtEntry(control).kind); };
    }

    void SetTitle(std::string_view ansiText) override { title = std::string(ansiText); }
    void SetBusy(bool on) override { busy = on; }
    void ShowMessage(std::string_view ansiText) override { messages.emplace_back(ansiText); }
    void ShowErrorBox(std::string_view ansiText) override { errors.emplace_back(ansiText); }
    std::optional<std::string> AskHistoryFile(const std::string &folder) override
    {
        historyFolder = folder;
        return historyAnswer;
    }
    std::optional<std::string> AskCsvFile(const std::string &folder, const std::string &name) override
    {
        csvFolder = folder;
        csvName = name;
        return csvAnswer;
    }
    TWriteResult WriteFile(const std::string &path, std::string_view bytes) override
    {
        written[path] = std::string(bytes);
        return {};
    }
    void StartLoad(form::THistoryLoad &started) override { job = &started; }
    void CloseWindow() override { closed = true; }
};

// The ledger window: a press or a price typed runs what the window's table
// binds.
class TFakeLedgerView : public TFakeControls<form::TLgControl>, public form::TLedgerView {
public:
    form::Tfrmledger *form = nullptr;
    bool busy = false;
    std::vector<std::string> messages, errors, questions;
    bool answerYes = true;
    std::optional<std::string> historyAnswer, ledgerAnswer;
    form::TFormJob *job = nullptr; // started, not yet run

    TFakeLedgerView()
    {
        for (std::size_t i = 0; i < form::kLgControlCount; ++i) {
            const auto control = static_cast<form::TLgControl>(i);
            numbers[control] = form::LgEntry(control).range.value;
            enabled[control] = visible[control] = true;
        }
        fire = [this](form::TLgControl control) {
            if (form)
                form->ControlEvent(control);
        };
        silentText = [](form::TLgControl control) { return !Typed(form::LgEntry(control).kind); };
    }

    void SetBusy(bool on) override { busy = on; }
    void ShowMessage(std::string_view ansiText) override { messages.emplace_back(ansiText); }
    void ShowErrorBox(std::string_view ansiText) override { errors.emplace_back(ansiText); }
    bool AskYesNo(std::string_view ansiText) override
    {
        questions.emplace_back(ansiText);
        return answerYes;
    }
    std::optional<std::string> AskHistoryFile(const std::string &) override { return historyAnswer; }
    std::optional<std::string> AskLedgerFile(const std::string &) override { return ledgerAnswer; }
    void StartJob(form::TFormJob &started) override { job = &started; }
};

} // namespace vostrel::test
