// The read-only pane in which a board shows a question's picture, and the
// guard that keeps its content from being copied.
//
// A question's picture is the document stored in field `pic` of its bank row:
// a PNG, JPEG, BMP or GIF image (an animated GIF moves) or an HTML page whose
// text is in code page 936, with the images it references in the program
// folder beside it. The pane shows it straight from the stored bytes: no web
// engine, no temporary file.
//
// The pane never opens a context menu. Every copy or cut gesture (the copy and
// cut keys, a drag of its content) is refused with "禁止复制" or "禁止剪切"
// through the platform's message service, and nothing reaches the clipboard.
//
// How a board uses it:
//   pictures = new PicturePane(ctx.platform.messages, ctx.state.programFolder, this);
//   pictures->setObjectName("picturePane"); pictures->setGeometry(...); add it to the board's canvas;
//   then, whenever a question is shown:  ShowQuestionPicture(*ctx.state.sessionRs, *pictures);
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>

class QBuffer;
class QLabel;
class QMovie;
class QScrollArea;
class QStackedLayout;
class QTextBrowser;

namespace quillon {

class MessageService;
class Recordset;

class PicturePane : public QWidget {
    Q_OBJECT
public:
    enum class Kind { None, Image, Animation, Page };

    // `pageFolder` is where the images an HTML page references are looked up;
    // nothing outside it is read.
    PicturePane(MessageService& messages, QString pageFolder, QWidget* parent = nullptr);
    ~PicturePane() override;

    // Shows a stored document; an empty one leaves the pane blank.
    void showDocument(const QByteArray& bytes);
    void clear();

    // What the pane shows and the bytes it was given, unchanged.
    Kind kind() const { return kind_; }
    const QByteArray& document() const { return document_; }
    // The widgets that draw the content (for the board's tests and screenshots).
    QLabel* imageView() const { return image_; }
    QTextBrowser* pageView() const { return page_; }
    QMovie* movie() const { return movie_; }

    // The copy guard's answers to the learner's gestures.
    void refuseCopy();
    void refuseCut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void guard(QWidget* w);
    void stopMovie();

    MessageService& messages_;
    QString pageFolder_;
    Kind kind_ = Kind::None;
    QByteArray document_;
    QStackedLayout* stack_;
    QScrollArea* imageArea_;
    QLabel* image_;
    QTextBrowser* page_;
    QMovie* movie_ = nullptr;
    std::unique_ptr<QBuffer> movieData_;
    bool dragRefused_ = false;
    QPoint pressAt_;
    bool pressed_ = false;
};

// Shows the current row's picture in the pane, or hides the pane when field
// `pic` is Null. A picture that is present but empty shows a blank pane.
void ShowQuestionPicture(const Recordset& row, PicturePane& pane);

} // namespace quillon
