// The back-test's periods as a table the view can sort: issue, date, previous
// draw, draw, kept count and hit. Sorting goes by Qt::UserRole, which holds
// numbers where the text would sort wrongly.
#pragma once

#include <QAbstractTableModel>

#include "backtest.h"

namespace vostrel {

class TBacktestModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { kIssue, kDate, kPrevious, kDraw, kKept, kHit, kColumns };

    using QAbstractTableModel::QAbstractTableModel;

    // The model reads both until the next call; the caller keeps them alive.
    void SetReport(const THistory *history, const TBacktestReport *report);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const THistory *history_ = nullptr;
    const TBacktestReport *report_ = nullptr;
};

// A date as the file wrote it, in the history's encoding.
QString DateText(const THistory &history, std::string_view date);

// A draw's digits as the three-digit number players write.
QString DrawText(const TPrevDigits &digits);

} // namespace vostrel
