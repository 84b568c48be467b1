// The answer sheet (答题卡) of the exam board: every question number of the
// session, grouped by type, showing which are answered, unanswered and marked
// and which one is on screen; a click, or Enter or Space on a number that has
// the focus, asks the board to go to that question.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace quillon {

struct SessionState;

// Answered and unanswered cells differ by at least this contrast ratio
// (WCAG's figure for the parts of an interface), and by a tick as well.
inline constexpr double kSheetContrast = 3.0;
double contrastRatio(const QColor& a, const QColor& b);
// `wanted`, or the nearest darker (on a dark `against`, lighter) colour that
// stands out from `against` by kSheetContrast.
QColor distinctFill(const QColor& wanted, const QColor& against);

// The colours of the sheet, taken from the board's scheme.
struct SheetColours {
    QColor back;       // the board's background
    QColor caption;    // type captions and the legend
    QColor number;     // the number of a cell
    QColor unanswered; // fill of an unanswered cell
    QColor answered;   // fill of an answered cell, kSheetContrast from the unanswered one
    QColor current;    // frame of the question on screen
    QColor mark = Qt::red;
};

// One number of the sheet.
class SheetNumber : public QAbstractButton {
    Q_OBJECT
public:
    SheetNumber(int position, const SheetColours& colours, QWidget* parent);
    int position() const { return position_; }
    bool answered = false;
    bool marked = false;
    bool current = false;
    // A cell as the legend shows it: no number, only the look of its state.
    bool sample = false;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int position_;
    const SheetColours& colours_;
};

class AnswerSheet : public QWidget {
    Q_OBJECT
public:
    explicit AnswerSheet(QWidget* parent);

    // The session's questions: the type code (`tx`) and the mark (`bz`) of
    // each position, index 0 holding position 1. Numbers of a type stand
    // together in the order of the question types; a type no bank should
    // hold comes last, as 其他题型.
    void setQuestions(const QList<int>& types, const QList<bool>& marks);
    void setAnswered(int position, bool answered);
    void setMarked(int position, bool marked);
    // The question on screen; 0 for none.
    void setCurrent(int position);
    void applyColours(const SessionState& s);

    int count() const { return static_cast<int>(numbers_.size()); }
    // The cell of a 1-based position, or null outside the session.
    SheetNumber* number(int position) const;
    // The caption of each group of numbers, in the order they stand.
    QStringList groupCaptions() const;

signals:
    void chosen(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Group {
        QLabel* caption;
        QList<SheetNumber*> numbers;
    };
    void clear();
    void layOut();
    void update(SheetNumber* cell);

    SheetColours colours_;
    QScrollArea* area_;
    QWidget* content_;
    QList<SheetNumber*> numbers_; // by position
    QList<Group> groups_;
    QList<SheetNumber*> legendCells_;
    QList<QLabel*> legendLabels_;
    int current_ = 0;
};

} // namespace quillon
