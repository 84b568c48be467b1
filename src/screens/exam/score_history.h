#pragma once

#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace quillon {

// The score history: every finished practice, test and exam of both subjects, newest first, each
// with its subject (科目).
class ScoreHistory : public QWidget {
    Q_OBJECT
public:
    // Reads the whole history; throws StoreError when the score store cannot be read.
    explicit ScoreHistory(AppContext& ctx, QWidget* owner = nullptr);

    void closeHistory();

private:
    QTreeWidget* historyList;
    Label* studioLabel;
    QPushButton* closeButton;

    void fill();
    AppContext& ctx_;
};

// A stored value as the history shows it: dates and times in the general date
// form (2026/12/12 21:10:34), scores with at most two decimals.
QString historyText(const QVariant& value);

} // namespace quillon
