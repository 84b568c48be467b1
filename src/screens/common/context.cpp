#include "context.h"

#include "core/store.h"

#include <QCloseEvent>
#include <QWidget>

namespace quillon {

QWidget* showOrReport(AppContext& ctx, Screen screen, QWidget* owner) {
    try {
        return ctx.navigator.show(screen, owner);
    } catch (const StoreError& e) {
        ctx.platform.messages.show(owner, ctx.state.studioTitle, e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return nullptr;
    }
}

void returnOnTitleBarClose(AppContext& ctx, QCloseEvent* event, Screen back) {
    // The window manager's close arrives from the system; close() called by a screen does not.
    if (event->spontaneous() && !showOrReport(ctx, back))
        event->ignore();
}

void setFixedTitleOnlyWindow(QWidget* window) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

} // namespace quillon
