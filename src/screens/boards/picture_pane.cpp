#include "picture_pane.h"

#include "core/codec.h"
#include "core/store.h"
#include "platform/pictures_on_disk.h"
#include "platform/platform.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QTextDocument>

namespace quillon {

namespace {

// A page whose images are read only from its own folder, and nothing else: no
// style sheets, no other files, nothing from the network.
class GuardedPage final : public QTextDocument {
public:
    GuardedPage(QString folder, QObject* parent) : QTextDocument(parent), folder_(std::move(folder)) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource || folder_.isEmpty())
            return {};
        if (!name.scheme().isEmpty() || !name.host().isEmpty())
            return {};
        const QImage image = ReadPictureInFolder(folder_, name.path());
        if (image.isNull())
            return {};
        return image;
    }

private:
    QString folder_;
};

class PageView final : public QTextBrowser {
public:
    PageView(const QString& folder, QWidget* parent) : QTextBrowser(parent) {
        setDocument(new GuardedPage(folder, this));
        setOpenLinks(false);
        setOpenExternalLinks(false);
        // Nothing can be selected, so nothing can be copied, cut or dragged away.
        setTextInteractionFlags(Qt::NoTextInteraction);
        setContextMenuPolicy(Qt::NoContextMenu);
        viewport()->setContextMenuPolicy(Qt::NoContextMenu);
        setFrameShape(QFrame::NoFrame);
    }
    QVariant loadResource(int type, const QUrl& name) override { return document()->resource(type, name); }
};

bool isCopyKey(const QKeyEvent* key) { return key->matches(QKeySequence::Copy); }
bool isCutKey(const QKeyEvent* key) { return key->matches(QKeySequence::Cut); }

QString pageText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (const auto text = fromCodePage936(bytes))
        return *text;
    return QString::fromUtf8(bytes);
}

} // namespace

PicturePane::PicturePane(MessageService& messages, QString pageFolder, QWidget* parent)
    : QWidget(parent), messages_(messages), pageFolder_(std::move(pageFolder)) {
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    imageArea_ = new QScrollArea(this);
    imageArea_->setObjectName(QStringLiteral("imageArea"));
    imageArea_->setFrameShape(QFrame::NoFrame);
    imageArea_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("imageView"));
    image_->setAlignment(Qt::AlignCenter);
    imageArea_->setWidget(image_);
    imageArea_->setWidgetResizable(false);
    page_ = new PageView(pageFolder_, this);
    page_->setObjectName(QStringLiteral("pageView"));
    stack_->addWidget(imageArea_);
    stack_->addWidget(page_);

    for (QWidget* w : {static_cast<QWidget*>(imageArea_), imageArea_->viewport(), static_cast<QWidget*>(image_),
                       static_cast<QWidget*>(page_), page_->viewport()})
        guard(w);
}

PicturePane::~PicturePane() { stopMovie(); }

void PicturePane::guard(QWidget* w) {
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    w->setAcceptDrops(false);
    w->installEventFilter(this);
}

void PicturePane::stopMovie() {
    if (movie_) {
        image_->setMovie(nullptr);
        movie_->stop();
        delete movie_;
        movie_ = nullptr;
    }
    movieData_.reset();
}

void PicturePane::clear() {
    stopMovie();
    image_->clear();
    image_->resize(0, 0);
    page_->clear();
    document_.clear();
    kind_ = Kind::None;
    stack_->setCurrentWidget(imageArea_);
}

void PicturePane::showDocument(const QByteArray& bytes) {
    clear();
    document_ = bytes;
    if (bytes.isEmpty())
        return;

    QBuffer probe;
    probe.setData(bytes);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe);
    const QByteArray format = reader.format();
    const bool image = format == "png" || format == "jpeg" || format == "jpg" || format == "bmp" || format == "gif";
    if (image && format == "gif" && reader.imageCount() > 1) {
        movieData_ = std::make_unique<QBuffer>();
        movieData_->setData(bytes);
        movieData_->open(QIODevice::ReadOnly);
        movie_ = new QMovie(movieData_.get(), QByteArray("gif"), this);
        movie_->setCacheMode(QMovie::CacheAll);
        movie_->jumpToFrame(0);
        image_->setMovie(movie_);
        image_->resize(movie_->currentImage().size());
        movie_->start();
        kind_ = Kind::Animation;
        return;
    }
    if (image) {
        QImage picture;
        if (picture.loadFromData(bytes, format.constData())) {
            image_->setPixmap(QPixmap::fromImage(picture));
            image_->resize(picture.size());
            kind_ = Kind::Image;
            return;
        }
    }
    // Anything else is taken as a page, as a browser would show an unknown file.
    page_->setHtml(pageText(bytes));
    stack_->setCurrentWidget(page_);
    kind_ = Kind::Page;
}

void PicturePane::refuseCopy() {
    messages_.show(this, QString(), QStringLiteral("禁止复制"), MessageButtons::Ok, MessageIcon::None);
}

void PicturePane::refuseCut() {
    messages_.show(this, QString(), QStringLiteral("禁止剪切"), MessageButtons::Ok, MessageIcon::None);
}

void PicturePane::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

bool PicturePane::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ContextMenu:
        return true;
    case QEvent::ShortcutOverride: {
        // Claim the copy and cut keys, so that no shortcut of the window acts on them either.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isCopyKey(key) || isCutKey(key)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isCopyKey(key)) {
            refuseCopy();
            return true;
        }
        if (isCutKey(key)) {
            refuseCut();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pressed_ = mouse->button() == Qt::LeftButton;
        pressAt_ = mouse->globalPosition().toPoint();
        dragRefused_ = false;
        break;
    }
    case QEvent::MouseMove: {
        // Dragging the picture out would copy it: refused once per press.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressed_ && (mouse->buttons() & Qt::LeftButton) && !dragRefused_ &&
            (mouse->globalPosition().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            dragRefused_ = true;
            pressed_ = false;
            refuseCopy();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        break;
    case QEvent::DragEnter:
    case QEvent::Drop:
        event->ignore();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ShowQuestionPicture(const Recordset& row, PicturePane& pane) {
    const QVariant pic = row.value(QStringLiteral("pic"));
    if (pic.isNull()) {
        pane.clear();
        pane.hide();
        return;
    }
    pane.showDocument(pic.toByteArray());
    pane.show();
}

} // namespace quillon
