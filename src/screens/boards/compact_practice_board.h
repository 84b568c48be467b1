#pragma once

#include "screens/boards/practice_board_base.h"

class QPushButton;

namespace quillon {

class PicturePane;

// The smaller practice board for sessions of single, multiple and judge questions only.
class CompactPracticeBoard : public PracticeBoardBase {
    Q_OBJECT
public:
    explicit CompactPracticeBoard(AppContext& ctx);

    // Shows the current row of `sessionRs`; no control moves with the question's type.
    void ShowCompactQuestion();

    // The window of the question's picture (nullptr until first opened).
    QWidget* pictureWindow() const { return pictureWindow_; }
    PicturePane* picturePane() const { return picturePane_; }
    // 查看图示 (pictureButton, shown when the question carries a picture): opens it in a window of its own.
    void showPicture();

protected:
    void hideEvent(QHideEvent* event) override;

    void showQuestion() override { ShowCompactQuestion(); }

private:
    bool rowHasPicture() const;
    QPushButton* pictureButton;
    QWidget* pictureWindow_ = nullptr;
    PicturePane* picturePane_ = nullptr;
};

} // namespace quillon
