// The question picture pane: every stored kind of document, shown from its
// bytes, and the guard against copying its content.
#include "fakeplatform.h"
#include "testsupport.h"

#include "core/codec.h"
#include "core/stores.h"
#include "screens/boards/picture_pane.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using namespace quillon;
using namespace quillon::test;

namespace {

QByteArray encoded(const char* format) {
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, format);
    return bytes;
}

// A 1 x 1 GIF of one frame, or of two frames that alternate every 0.1 s.
QByteArray gif(bool animated) {
    QByteArray b("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\xFF", 19);
    if (animated)
        b += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const QByteArray frame0(
        "\x21\xF9\x04\x00\x0A\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 23);
    QByteArray frame1 = frame0;
    frame1[20] = '\x4C'; // the second frame's pixel takes the second colour
    b += frame0;
    if (animated)
        b += frame1;
    b += ';';
    return b;
}

} // namespace

class TestPicturePane : public QObject {
    Q_OBJECT
private slots:
    void everyStoredKindIsShown_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PicturePane::Kind>("kind");
        QTest::newRow("png") << encoded("PNG") << PicturePane::Kind::Image;
        QTest::newRow("jpeg") << encoded("JPEG") << PicturePane::Kind::Image;
        QTest::newRow("bmp") << encoded("BMP") << PicturePane::Kind::Image;
        QTest::newRow("still gif") << gif(false) << PicturePane::Kind::Image;
        QTest::newRow("animated gif") << gif(true) << PicturePane::Kind::Animation;
        QTest::newRow("unreadable bytes") << QByteArray("\x01\x02garbage", 9) << PicturePane::Kind::Page;
    }
    void everyStoredKindIsShown() {
        QFETCH(QByteArray, bytes);
        QFETCH(PicturePane::Kind, kind);
        FakeMessages messages;
        PicturePane pane(messages, QString());
        pane.showDocument(bytes);
        QCOMPARE(pane.kind(), kind);
        QCOMPARE(pane.document(), bytes);
        if (kind == PicturePane::Kind::Image)
            QVERIFY(!pane.imageView()->pixmap().isNull());
        if (kind == PicturePane::Kind::Animation) {
            QCOMPARE(pane.movie()->frameCount(), 2);
            QCOMPARE(pane.movie()->state(), QMovie::Running);
        }
    }

    void aPageInCodePage936ShowsItsTextAndOnlyImagesBesideIt() {
        TempProgram program;
        QVERIFY(QImage::fromData(encoded("PNG")).save(program.folder() + QStringLiteral("/cheque.png")));
        QVERIFY(QImage::fromData(encoded("PNG")).save(program.dataDir() + QStringLiteral("/secret.png")));
        const QByteArray page =
            *toCodePage936(QStringLiteral("<html><body><p>支票样式</p><img src=\"cheque.png\"></body></html>"));
        FakeMessages messages;
        PicturePane pane(messages, program.dataDir() + QStringLiteral("/.."));
        pane.showDocument(page);
        QCOMPARE(pane.kind(), PicturePane::Kind::Page);
        QVERIFY(pane.pageView()->toPlainText().contains(QStringLiteral("支票样式")));
        QTextDocument* doc = pane.pageView()->document();
        QVERIFY(!doc->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("cheque.png"))).isNull());
        // Nothing outside the page's folder is read.
        PicturePane inData(messages, program.dataDir());
        inData.showDocument(page);
        const QTextDocument* d = inData.pageView()->document();
        QVERIFY(d->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("../cheque.png"))).isNull());
        QVERIFY(d->resource(QTextDocument::ImageResource,
                            QUrl::fromLocalFile(program.folder() + QStringLiteral("/cheque.png")))
                    .isNull());
        QVERIFY(!d->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("secret.png"))).isNull());
    }

    void theRowsPictureIsShownOrThePaneHidden() {
        TempProgram program;
        SessionState state;
        program.attach(state);
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        insertQuestions(*state.bankDb, QStringLiteral("q"),
                        {{.id = 1, .tx = 5}, {.id = 2, .tx = 5}, {.id = 3, .tx = 5}});
        // 2048 bytes of every value: a whole number of 1024-byte pieces, with zero bytes inside.
        QByteArray bytes = encoded("PNG");
        for (int i = 0; bytes.size() < 2048; ++i)
            bytes += static_cast<char>(i);
        state.bankDb->execute(QStringLiteral("update q set pic=? where id=2"), {bytes});
        state.bankDb->execute(QStringLiteral("update q set pic=? where id=3"), {QByteArray("")});
        auto rs = state.bankDb->openRecordset(QStringLiteral("select * from q order by id"), CursorType::Static,
                                              LockType::ReadOnly);
        FakeMessages messages;
        QWidget board;
        PicturePane pane(messages, program.folder(), &board);
        board.show();

        ShowQuestionPicture(*rs, pane);
        QVERIFY(pane.isHidden());
        rs->moveNext();
        ShowQuestionPicture(*rs, pane);
        QVERIFY(pane.isVisible());
        QCOMPARE(pane.document(), bytes);
        QCOMPARE(pane.kind(), PicturePane::Kind::Image);
        rs->moveNext();
        ShowQuestionPicture(*rs, pane); // present but empty: a blank pane
        QVERIFY(pane.isVisible());
        QCOMPARE(pane.kind(), PicturePane::Kind::None);
        rs->moveFirst();
        ShowQuestionPicture(*rs, pane);
        QVERIFY(pane.isHidden());
        QVERIFY(pane.document().isEmpty());
    }

    void copyCutMenuAndDragAreRefused() {
        FakeMessages messages;
        PicturePane pane(messages, QString());
        pane.resize(400, 200);
        pane.show();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        const QByteArray page = *toCodePage936(QStringLiteral("<p>图示内容</p>"));
        pane.showDocument(page);
        QTextBrowser* view = pane.pageView();
        view->selectAll();

        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(view->viewport(), Qt::Key_Insert, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(messages.shown.size(), 3);
        QCOMPARE(messages.shown[0].text, QStringLiteral("禁止复制"));
        QCOMPARE(messages.shown[1].text, QStringLiteral("禁止复制"));
        QCOMPARE(messages.shown[2].text, QStringLiteral("禁止剪切"));
        QCOMPARE(messages.shown[0].buttons, MessageButtons::Ok);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), view->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view->viewport(), &menu);
        QVERIFY(!QApplication::activePopupWidget());

        pane.showDocument(encoded("PNG"));
        QLabel* image = pane.imageView();
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(2, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 8), image->mapToGlobal(QPointF(20, 8)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(20, 8));
        QCOMPARE(messages.shown.size(), 4);
        QCOMPARE(messages.shown[3].text, QStringLiteral("禁止复制"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

QTEST_MAIN(TestPicturePane)
#include "test_picture_pane.moc"
