#pragma once

#include "platform/form.h"
#include "screens/common/context.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QListWidget;
class QPushButton;
class QTimer;

namespace quillon {

class ExamBoard;

// The result sheet: every question of the handed-in exam marked right or
// wrong, the score at hand-in, the way back to any question and the end of the exam.
class ResultSheet : public QWidget {
    Q_OBJECT
public:
    // `board` is the exam board that handed in and waits hidden; without one
    // (it was closed) a question opens a fresh board.
    explicit ResultSheet(AppContext& ctx, QWidget* board = nullptr);

    // Questions whose answer is right now.
    int rightCount = 0;

    // A click on the question at list index `index`: back to the board there.
    void openQuestion(int index);
    // 结束考试
    void endExam();
    void openUpdatePage();
    void openShop();
    void openContactPage();
    void blink();
    // The pointer over a link, or back over the sheet.
    void pointAtLink(Label* link);
    void pointAtSheet();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "共", "题", "您目前做对", "题", "您的最初得分是", "分"
    std::array<Label*, 6> captionLabels;
    Label* questionCountLabel;
    Label* rightCountLabel;
    Label* scoreLabel;
    QListWidget* questionList;
    Label* studioLabel;
    QPushButton* endButton;
    Label* updateLink;
    Label* shopLink;
    Label* contactLink;
    QTimer* blinkTimer;

    void fill();
    void leaveExam();
    bool confirmEnd();
    // Writes the score row, closes the exam board and shows the main board.
    void endNow();
    void openPage(const QString& address);

    AppContext& ctx_;
    QPointer<ExamBoard> board_;
    bool leaving_ = false;
};

} // namespace quillon
