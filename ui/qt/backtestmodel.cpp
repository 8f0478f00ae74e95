#include "backtestmodel.h"

#include "u_public.h"

namespace vostrel {

QString DateText(const THistory &history, std::string_view date)
{
    return history.utf8 ? QString::fromUtf8(date.data(), static_cast<qsizetype>(date.size()))
                        : FromAnsi(date);
}

QString DrawText(const TPrevDigits &digits)
{
    return QStringLiteral("%1%2%3").arg(digits[0]).arg(digits[1]).arg(digits[2]);
}

void TBacktestModel::SetReport(const THistory *history, const TBacktestReport *report)
{
    beginResetModel();
    history_ = history;
    report_ = report;
    endResetModel();
}

int TBacktestModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !report_ ? 0 : static_cast<int>(report_->rows.size());
}

int TBacktestModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TBacktestModel::data(const QModelIndex &index, int role) const
{
    if (!report_ || !index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::UserRole && role != Qt::TextAlignmentRole)
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == kDate ? QVariant() : QVariant(Qt::AlignCenter);
    const TPeriod &row = report_->rows[static_cast<std::size_t>(index.row())];
    const TDraw &draw = history_->draws[static_cast<std::size_t>(row.draw)];
    const TDraw &previous = history_->draws[static_cast<std::size_t>(row.previous)];
    const bool sortKey = role == Qt::UserRole;
    switch (index.column()) {
    case kIssue:
        return sortKey ? QVariant(static_cast<qlonglong>(draw.number))
                       : QVariant(QString::fromStdString(THistory::Issue(draw)));
    case kDate:
        return DateText(*history_, history_->Date(draw));
    case kPrevious:
        return DrawText(previous.digits);
    case kDraw:
        return DrawText(draw.digits);
    case kKept:
        return row.kept;
    case kHit:
        return sortKey ? QVariant(row.hit ? 1 : 0) : QVariant(row.hit ? QStringLiteral("中") : QString());
    default:
        return {};
    }
}

QVariant TBacktestModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const char *const kHeaders[kColumns] = {"期号", "日期", "上期号码", "开奖号码", "注数", "中奖"};
    return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

} // namespace vostrel
