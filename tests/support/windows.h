// The program's top-level windows as screen tests look at them.
#pragma once

#include <QApplication>
#include <QByteArray>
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

// The control (or timer) of `screen` with the object name `name`: how tests
// reach the controls a screen keeps to itself. A name no child bears is a
// fault of the test, and stops the suite with that name.
template <class T> T* control(const QObject* screen, const char* name) {
    T* found = screen->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s named %s", screen->metaObject()->className(), T::staticMetaObject.className(), name);
    return found;
}

// Control `index` of a row of like controls, named `name[index]`.
template <class T> T* control(const QObject* screen, const char* name, int index) {
    const QByteArray indexed = QByteArray(name) + '[' + QByteArray::number(index) + ']';
    return control<T>(screen, indexed.constData());
}

} // namespace quillon::test
