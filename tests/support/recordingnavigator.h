// A navigator for tests: it records which screens were asked for and where the
// session stood then, answers with the widget given for a screen, throws for
// `failing`, and returns nullptr otherwise.
#pragma once

#include "core/session.h"
#include "core/store.h"
#include "screens/common/context.h"

#include <QList>

#include <map>
#include <optional>

namespace quillon::test {

class RecordingNavigator final : public Navigator {
public:
    explicit RecordingNavigator(SessionState& state) : state_(state) {}
    QWidget* show(Screen screen, QWidget*) override {
        asked << screen;
        positionAtShow << (state_.sessionRs ? state_.sessionRs->absolutePosition() : -1);
        if (failing && *failing == screen)
            throw StoreError(QStringLiteral("打不开"));
        const auto it = answers.find(screen);
        return it == answers.end() ? nullptr : it->second;
    }
    QList<Screen> asked;
    QList<int> positionAtShow;
    std::map<Screen, QWidget*> answers;
    std::optional<Screen> failing;

private:
    SessionState& state_;
};

} // namespace quillon::test
