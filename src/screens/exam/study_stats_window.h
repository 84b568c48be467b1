#pragma once

#include "core/study_stats.h"
#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

class QChartView;
class QComboBox;
class QFrame;
class QPushButton;
class QTreeWidget;

namespace quillon {

// 学习统计: the learner's score trend, accuracy by chapter and type, the weakest 考点 and answers per day.
class StudyStatsWindow : public QWidget {
    Q_OBJECT
public:
    // Reads the statistics of the subject's current bank (the first bank when
    // none is chosen); throws StoreError when a store cannot be read.
    explicit StudyStatsWindow(AppContext& ctx, QWidget* owner = nullptr);

    const StudyStatsData& data() const { return data_; }

    // 练这些: a practice of every question of the listed 考点.
    void practiseWeakPoints();
    // Another bank chosen in the bank box.
    void showBank(int index);
    void closeStats();

private:
    Label* titleLabel;
    Label* bankLabel;
    QComboBox* bankBox;
    QChartView* trendView;
    Label* trendEmpty;
    QTreeWidget* weakList;
    Label* weakEmpty;
    QPushButton* practiseWeakButton;
    QPushButton* closeButton;
    QChartView* chapterView;
    Label* chapterEmpty;
    QChartView* typeView;
    Label* typeEmpty;
    QChartView* dailyView;
    Label* dailyEmpty;
    Label* noteLabel;

    QChartView* chartPanel(FormBuilder& ui, const QString& name, TwipRect place, Label*& empty);
    void load(const BankEntry& bank);
    void paintFigures();
    void fillWeakList();

    AppContext& ctx_;
    QList<BankEntry> banks_;
    StudyStatsData data_;
};

} // namespace quillon
