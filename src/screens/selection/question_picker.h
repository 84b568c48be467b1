// What the chapter picker and the paper picker share: the list of chapters or
// papers, the nine history filters, the five type boxes with their live counts,
// and the ordering of a session from the ticked types.
#pragma once

#include "platform/form.h"
#include "screens/common/context.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QRadioButton;
class QScrollArea;

namespace quillon {

class Connection;

// The question types a picker offers, in the order of its type boxes.
inline constexpr std::array<int, 5> kPickerTypes{1, 2, 3, 5, 6};

// A number of questions for each of the five picker types, in that order.
using TypeCounts = std::array<int, 5>;

// The statement counting the questions of picker type `tx` under a chapter or
// paper clause and a history clause (both empty or starting with " and ").
QString countStatement(const QString& table, int tx, const QString& chapterClause, const QString& historyClause);
// Runs the five count statements on the bank store; throws StoreError.
TypeCounts CountAvailable(Connection& bank, const QString& table, const QString& chapterClause,
                          const QString& historyClause);

// The history clause of filter 0 … 8: all questions, answered, never answered,
// never wrong, wrong at least once, twice, three times, not yet mastered
// (right answers at most half of selnum, in floating point), marked.
QString historyFragment(int filter);

// The screen shared by both pickers: it loads the bank's totals, the list and
// the exam settings when it is created, and keeps the counts live.
class QuestionPicker : public QWidget {
    Q_OBJECT
public:
    Label* selectedTotalLabel;
    // The entries scroll inside this area when the list is longer than it.
    QScrollArea* entryList;
    QList<QRadioButton*> entryButtons; // entry 0: all questions; entry t: chapter or paper t
    QList<Label*> entryLabels;
    QFrame* filterFrame;
    std::array<QRadioButton*, 9> filterButtons{};
    std::array<Label*, 9> filterLabels{};
    std::array<QCheckBox*, 5> typeBoxes{}; // types 1, 2, 3, 5, 6
    Label* backPicture;

    // Selecting a list entry or a history filter recounts the questions; a
    // failed count is reported and the previous choice stays.
    void chooseEntry(int entry);
    void chooseFilter(int filter);
    // After type box `box` was ticked or unticked by a click.
    void typeBoxClicked(int box);
    void goBack();

    int chosenEntry() const { return entry_; }
    int chosenFilter() const { return filter_; }
    const TypeCounts& available() const { return available_; }
    int selectedTotal() const { return selectedTotal_; }

protected:
    struct Layout {
        int clientHeight;
        int totalLeft;          // left of the selected-total line
        int entryLeft;          // left of the entries' option buttons; their labels stand 360 twips further right
        int listBottom;         // where the entry list's area ends
        int typeLeft;           // left of the type boxes
        int typeTop;            // top of the first type box; the others follow every 360 twips
        int backTop;            // top of the back picture
        QString entryColumn;    // "zh" (chapters) or "th" (papers)
        QString shownTotalText; // caption of filter 0, before the count of the chosen entry
        bool caseTickedAtStart;
        bool publishCounts; // the chapter picker keeps its counts in the session record too
    };
    QuestionPicker(AppContext& ctx, const Layout& layout);

    // The counts of the ticked boxes (0 for the others) and their sum.
    TypeCounts tickedCounts() const;
    // Orders a session of the ticked types: a sum of 0 is refused with a
    // message titled `refusalTitle`; otherwise the session record is filled
    // (`isMockExam`, `practiceMode`, `paperTitle`, the five counts,
    // `plannedCount`) and `build` runs. A build that fails is reported, the
    // record is put back as it was and the picker stays; after a build the
    // picker closes.
    bool orderSession(const QString& mode, bool mockExam, const QString& refusalTitle,
                      const std::function<void()>& build);
    // Shows a message titled with the studio title.
    MessageAnswer say(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                      MessageIcon icon = MessageIcon::None);
    QString table() const { return table_; }
    qint64 count(const QString& sql);
    // Counts everything on the screen again (totals, caption, list and filter
    // captions, type boxes), keeping the choices; for after the bank changed.
    void recountAll();

    // The selection fields of the session record that a command changes, kept
    // to put them back when the command cannot go ahead.
    struct SavedSelection {
        explicit SavedSelection(const SessionState& s);
        void restore(SessionState& s) const;
        bool isMockExam;
        QString practiceMode, paperTitle, chapterLabel, chapterClause, historyClause;
        int plannedCount;
        TypeCounts counts, avail;
    };
    void publishAvailable(const TypeCounts& counts);
    // Closed from the title bar: back to the main board.
    void closeEvent(QCloseEvent* event) override;

    AppContext& ctx_;

private:
    void load();
    void readExamSettings();
    void applyEntry(int entry);
    void applyFilter(int filter);
    void showCounts(const TypeCounts& counts);
    void refreshSelectedTotal();
    void updateCaption();

    Layout layout_;
    QString table_;
    QString pickedTitle_;
    int bankTotal_ = 0;
    int doneTotal_ = 0;
    int masteredTotal_ = 0;
    int entry_ = 0;
    int filter_ = 0;
    TypeCounts available_{};
    int selectedTotal_ = 0;
};

} // namespace quillon
