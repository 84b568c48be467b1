// A practice board as the colour scheme and the question editor see it.
#pragma once

#include "core/session.h"
#include "screens/common/context.h"

#include <QList>
#include <QWidget>

namespace quillon::test {

// A practice board as the two screens see it: it records what they ask of it.
class FakeBoard final : public QWidget, public ReturningBoard {
public:
    explicit FakeBoard(SessionState& state) : state_(state) {}
    void applyColours() override { applied << state_.colours; }
    void showCurrentQuestion() override { redrawnAt << state_.sessionRs->absolutePosition(); }
    QList<BoardColours> applied;
    QList<int> redrawnAt;

private:
    SessionState& state_;
};

} // namespace quillon::test
