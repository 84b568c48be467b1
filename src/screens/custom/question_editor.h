#pragma once

#include "platform/form.h"
#include "screens/common/context.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quillon {

// The address of a web search for `text` at the service `base` (scheme and
// host): path /s, the whole text percent-encoded as the value of key wd.
QString searchPageAddress(const QString& base, const QString& text);

// The question editor: corrects the options, answer, chapter and explanation
// of the question on a practice board, and searches the web for its text.
class QuestionEditor : public QWidget {
    Q_OBJECT
public:
    // Fills the window from the current row of `sessionRs`; `owner` is the
    // hidden board to return to (kept, not made the parent). Throws
    // StoreError when there is no current question.
    QuestionEditor(AppContext& ctx, QWidget* owner);

    // The answer code from the tick boxes, A to E in order.
    void rebuildAnswerCode();
    // Option button `index` (0 for A) chosen.
    void chooseOption(int index);
    // 保存后返回: checks the entries, writes the row and redraws the board.
    void saveAndReturn();
    // 不保存返回: back to the board, nothing written.
    void returnWithoutSaving();
    // 百度一下解析
    void searchWeb();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Label* positionLabel;
    QPlainTextEdit* questionText;
    std::array<QPlainTextEdit*, 5> optionTexts;
    std::array<QRadioButton*, 5> optionButtons;
    std::array<QCheckBox*, 5> tickBoxes;
    Label* answerCaption;
    Label* answerLabel;
    Label* chapterCaption;
    QLineEdit* chapterField;
    Label* questionInfoLabel;
    Label* typeLabel;
    QPushButton* searchButton;
    Label* explanationCaption;
    QPlainTextEdit* explanationText;
    QPushButton* saveButton;
    QPushButton* returnButton;

    void loadQuestion();
    QString checkEntries() const;
    bool writeRow();
    AppContext& ctx_;
    QPointer<QWidget> board_;
    int questionType_ = 0;
    bool saved_ = false;
    bool handedBack_ = false;
};

} // namespace quillon
