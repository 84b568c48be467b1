// The program's top-level windows as screen tests look at them.
#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QList>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace quillon::test {

// The visible top-level windows of one screen class.
template <class T> QList<T*> shown() {
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            out << t;
    return out;
}

// Closes every window and lets those that delete themselves on close go.
inline void closeAll() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes a window as its title bar's close button does: the close comes from
// the system, not from the program.
inline void closeFromTitleBar(QWidget* window) {
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(window->windowHandle(), &event);
}

} // namespace quillon::test
