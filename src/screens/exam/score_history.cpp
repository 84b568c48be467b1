#include "score_history.h"

#include "core/score_book.h"
#include "core/scoring.h"
#include "core/stores.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace quillon {

namespace {

constexpr quint32 kBack = 0x00C0FFC0;
constexpr quint32 kButtonBack = 0x00FFC0FF;

struct ColumnLook {
    int widthTwips;
    Qt::Alignment align;
};

// Columns by number: the subject and three texts, four right-aligned numbers, the time used and the
// moment of hand-in.
constexpr ColumnLook kColumns[] = {{1260, Qt::AlignLeft},   {900, Qt::AlignLeft},  {960, Qt::AlignLeft},
                                   {1800, Qt::AlignLeft},   {600, Qt::AlignRight}, {600, Qt::AlignRight},
                                   {600, Qt::AlignRight},   {600, Qt::AlignRight}, {900, Qt::AlignRight},
                                   {2000, Qt::AlignHCenter}};

} // namespace

QString historyText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy/M/d H:mm:ss"));
    case QMetaType::Double:
        return scoreText(value.toDouble());
    default:
        return value.toString();
    }
}

ScoreHistory::ScoreHistory(AppContext& ctx, QWidget* owner) : QWidget(owner), ctx_(ctx) {
    SessionState& s = ctx_.state;
    setWindowTitle(QStringLiteral("查看成绩"));
    setFixedTitleOnlyWindow(this);
    FormBuilder ui(this);
    ui.setClientSize(10770, 7320);
    ui.setBackground(kBack);
    historyList = ui.listView(QStringLiteral("historyList"), {120, 240, 10455, 6015});
    studioLabel = ui.label(QStringLiteral("studioLabel"), {480, 6480, 7695, 615},
                           {.font = QStringLiteral("黑体"), .points = 21.75, .bold = true, .fore = kDarkBlue});
    closeButton =
        ui.button(QStringLiteral("closeButton"), {8760, 6480, 1455, 615},
                  {.font = QStringLiteral("宋体"), .points = 12, .back = kButtonBack}, QStringLiteral("退出"));
    connect(closeButton, &QPushButton::clicked, this, &ScoreHistory::closeHistory);
    centreOnScreen(this);

    studioLabel->setText(s.studioTitle);
    const ScoreDbScope scoreDb(s);
    fill();
}

void ScoreHistory::fill() {
    SessionState& s = ctx_.state;
    auto rs = ScoreBook(*s.scoreDb).historyNewestFirst();
    historyList->clear();
    QStringList headings;
    // The stored column 考试科目 holds the bank's short name; beside the
    // subject's own column (科目) it is headed 题库, so the two never read alike.
    for (int i = 0; i < rs->fieldCount(); ++i)
        headings << (rs->fieldName(i) == QStringLiteral("考试科目") ? QStringLiteral("题库") : rs->fieldName(i));
    historyList->setColumnCount(static_cast<int>(headings.size()));
    historyList->setHeaderLabels(headings);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)) && i < rs->fieldCount(); ++i) {
        historyList->setColumnWidth(i, twipsToPixels(kColumns[i].widthTwips));
        historyList->headerItem()->setTextAlignment(i, kColumns[i].align | Qt::AlignVCenter);
    }
    QList<QTreeWidgetItem*> items;
    for (; !rs->eof(); rs->moveNext()) {
        auto* item = new QTreeWidgetItem;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            item->setText(i, historyText(rs->value(i)));
            if (i < static_cast<int>(std::size(kColumns)))
                item->setTextAlignment(i, kColumns[i].align | Qt::AlignVCenter);
        }
        items << item;
    }
    historyList->addTopLevelItems(items);
    rs->close();
}

// 退出 closes the history; the main board stays as it was.
void ScoreHistory::closeHistory() { close(); }

} // namespace quillon
