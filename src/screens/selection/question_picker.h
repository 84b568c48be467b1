// What the chapter picker and the paper picker share: the list of chapters or
// papers, the nine history filters, the five type boxes with their live counts,
// and the ordering of a session from the ticked types.
#pragma once

#include "core/question_bank.h"
#include "platform/form.h"
#include "screens/common/context.h"
#include "screens/selection/builders.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace quillon {

// The type boxes stand in the order of kQuestionTypes; their counts are TypeCounts.

// The screen shared by both pickers: it loads the bank's totals, the list and
// the exam settings when it is created, and keeps the counts live.
class QuestionPicker : public QWidget {
    Q_OBJECT
public:
    // Selecting a list entry or a history filter recounts the questions; a
    // failed count is reported and the previous choice stays.
    void chooseEntry(int entry);
    void chooseFilter(int filter);
    // After type box `box` was ticked or unticked by a click.
    void typeBoxClicked(int box);
    void goBack();
    // 错题本练习: a practice of the book's questions of the chosen chapter or
    // paper and ticked types; refused with a message when there are none.
    void wrongBookPractice();
    // 背题模式: the chosen questions with their answers, nothing counted.
    void readThrough();

    // The list's entries, "全部试题" included.
    int entryCount() const { return static_cast<int>(entryLabels.size()); }
    int chosenEntry() const { return entry_; }
    int chosenFilter() const { return filter_; }
    const TypeCounts& available() const { return available_; }
    int selectedTotal() const { return selectedTotal_; }
    // The questions of each type in the wrong-answer book under the chosen entry.
    const TypeCounts& inBook() const { return inBook_; }
    // Those of the ticked types.
    int bookTotal() const;

protected:
    struct Layout {
        int clientHeight;
        int totalLeft;          // left of the selected-total line
        int entryLeft;          // left of the entries' option buttons; their labels stand 360 twips further right
        int listBottom;         // where the entry list's area ends
        int typeLeft;           // left of the type boxes
        int typeTop;            // top of the first type box; the others follow every 360 twips
        int backTop;            // top of the back picture
        ListKind list;          // chapters or papers
        QString shownTotalText; // caption of filter 0, before the count of the chosen entry
        bool caseTickedAtStart;
        bool publishCounts;                            // the chapter picker keeps its counts in the session record too
        TwipRect bookCount, bookPractice, readThrough; // the wrong-answer book's line and buttons
    };
    QuestionPicker(AppContext& ctx, const Layout& layout);

    // The counts of the ticked boxes (0 for the others) and their sum.
    TypeCounts tickedCounts() const;
    // Orders a session of the ticked types: a sum of 0 is refused with a
    // message titled `refusalTitle`; otherwise the session record is filled
    // (`isMockExam`, `practiceMode`, `paperTitle`, the five counts,
    // `plannedCount`) and `build` runs. A build that fails is reported, the
    // record is put back as it was and the picker stays; a built session's
    // board is shown and the picker closes.
    bool orderSession(const QString& mode, bool mockExam, const QString& refusalTitle,
                      const std::function<SessionBuild()>& build);
    // The same over `counts` per type, refused with `emptyText` when they sum to 0.
    bool orderSessionOf(const TypeCounts& counts, const QString& mode, bool mockExam, const QString& refusalTitle,
                        const QString& emptyText, const std::function<SessionBuild()>& build);
    // Shows a message titled with the studio title.
    MessageAnswer say(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                      MessageIcon icon = MessageIcon::None);
    // The chosen bank on the session's bank store, as it is now.
    QuestionBank bank() { return QuestionBank(*ctx_.state.bankDb, table_); }
    // Counts everything on the screen again (totals, caption, list and filter
    // captions, type boxes), keeping the choices; for after the bank changed.
    void recountAll();

    // The selection fields of the session record that a command changes, kept
    // to put them back when the command cannot go ahead.
    struct SavedSelection {
        explicit SavedSelection(const SessionState& s);
        void restore(SessionState& s) const;
        bool isMockExam;
        QString practiceMode, paperTitle, chapterLabel;
        Selection selection;
        int plannedCount;
        TypeCounts counts, avail;
    };
    void publishAvailable(const TypeCounts& counts);
    // Closed from the title bar: back to the main board.
    void closeEvent(QCloseEvent* event) override;

    AppContext& ctx_;

private:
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
    // The wrong-answer book (错题本) of the chosen chapter or paper and ticked types, and its commands.
    Label* bookCountLabel;
    QPushButton* bookPracticeButton;
    QPushButton* readThroughButton;

    void load();
    void restoreChoice();
    void rememberChoice();
    void readExamSettings();
    void applyEntry(int entry);
    void applyFilter(int filter);
    void showCounts(const TypeCounts& counts);
    void refreshSelectedTotal();
    void updateCaption();
    void showBookTotal();

    Layout layout_;
    QString table_;
    QString bankTitle_; // the bank's name, which session titles start with
    QString pickedTitle_;
    int bankTotal_ = 0;
    int doneTotal_ = 0;
    int masteredTotal_ = 0;
    int entry_ = 0;
    int filter_ = 0;
    TypeCounts available_{};
    TypeCounts inBook_{};
    int selectedTotal_ = 0;
};

} // namespace quillon
