// The application object the benchmarks of windows need, on the offscreen platform.
#pragma once

#include <QApplication>

namespace quillon {

inline void ensureOffscreenApplication() {
    if (qApp)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quillon_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace quillon
