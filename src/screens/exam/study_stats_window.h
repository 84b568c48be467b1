#pragma once

#include "core/study_stats.h"
#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

#include <thread>

class QChartView;
class QComboBox;
class QFrame;
class QPushButton;
class QTreeWidget;

namespace quillon {

// 学习统计: the learner's score trend, accuracy by chapter and type, the weakest 考点 and answers per day.
//
// The window shows at once, saying that it reads, and reads the figures in
// the background on connections of its own (both stores at the same time):
// opening a store costs a key derivation and a check of the file, which the
// learner should not wait for with nothing on screen. The figures, the bank
// box and 练这些 come when they are read; a store that cannot be read is
// reported and the window closes.
class StudyStatsWindow : public QWidget {
    Q_OBJECT
public:
    // Starts reading the statistics of the subject's current bank (the first
    // bank organised by chapters when none is chosen).
    explicit StudyStatsWindow(AppContext& ctx, QWidget* owner = nullptr);
    ~StudyStatsWindow() override;

    const StudyStatsData& data() const { return data_; }
    // True once the figures of the bank shown are read and painted.
    bool figuresShown() const { return shown_; }

    // 练这些: a practice of every question of the listed 考点.
    void practiseWeakPoints();
    // Another bank chosen in the bank box.
    void showBank(int index);
    void closeStats();

signals:
    // The figures of a bank were read and painted (or the reading failed and was reported).
    void figuresRead();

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
    // What the background reading hands back.
    struct Reading {
        QList<BankEntry> banks;
        int shown = -1; // index into banks of the bank read
        StudyStatsData data;
        QString failure; // the learner's message when a store could not be read
    };
    // Reads bank `index` (or the starting bank when -1) in the background.
    void startReading(int index);
    void takeReading(const Reading& reading);
    void showReading(bool reading);
    void paintFigures();
    void fillWeakList();

    AppContext& ctx_;
    QList<BankEntry> banks_;
    StudyStatsData data_;
    bool shown_ = false;
    std::thread reader_;
};

} // namespace quillon
