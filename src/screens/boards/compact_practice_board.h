#pragma once

#include "screens/boards/practice_board_base.h"

namespace quillon {

// The smaller practice board for sessions of single, multiple and judge questions only.
class CompactPracticeBoard : public PracticeBoardBase {
    Q_OBJECT
public:
    explicit CompactPracticeBoard(AppContext& ctx);

    // Shows the current row of `sessionRs`; no control moves with the question's type.
    void ShowCompactQuestion();

protected:
    void showQuestion() override { ShowCompactQuestion(); }
};

} // namespace quillon
