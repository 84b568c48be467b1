// The proportional board layout and the learner's text size and weight.
#include "platform/form.h"
#include "screens/boards/board_canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace quillon;

namespace {

// A board of 12720 x 10305 twips (848 x 687 pixels) on a canvas of 12720 x 10408 units.
struct Board {
    QWidget window;
    QLabel* row;
    QLabel* header;
    QComboBox* sizeBox;
    QCheckBox* markBox;
    QCheckBox* boldSwitch;
    BoardCanvas* canvas;

    Board() {
        FormBuilder ui(&window);
        ui.setResizableClientSize(12720, 10305);
        row = ui.label(QStringLiteral("row"), {585, 4440, 11880, 555}, {.points = 12});
        header = ui.label(QStringLiteral("header"), {240, 2280, 5295, 375}, {.points = 12});
        sizeBox =
            ui.comboBox(QStringLiteral("sizeBox"), {9240, 7560, 735, 360}, {.points = 12},
                        {QStringLiteral("9"), QStringLiteral("12"), QStringLiteral("24")}, QStringLiteral("12"), false);
        markBox = ui.tickBox(QStringLiteral("markBox"), {11400, 2280, 1215, 375}, {.points = 10.5},
                             QStringLiteral("标记本题"));
        boldSwitch = ui.tickBox(QStringLiteral("boldSwitch"), {8040, 7574, 1335, 345}, {}, QStringLiteral("文字加粗"));
        canvas = new BoardCanvas(&window, QSizeF(12720, 10408), QSize(12720, 10305));
        canvas->add(row);
        canvas->add(header);
        canvas->add(sizeBox, BoardCanvas::Fit::KeepSize);
        canvas->add(markBox, BoardCanvas::Fit::KeepHeight);
        canvas->governTexts({row});
        canvas->attachTextControls(sizeBox, boldSwitch);
    }
};

} // namespace

class TestBoardCanvas : public QObject {
    Q_OBJECT
private slots:
    void designedSizeKeepsTheDesignedPlaces() {
        Board b;
        b.window.show();
        b.canvas->rescale();
        QCOMPARE(b.row->geometry(), (TwipRect{585, 4440, 11880, 555}.pixels()));
        QCOMPARE(b.markBox->geometry(), (TwipRect{11400, 2280, 1215, 375}.pixels()));
        // 2280 twips down a client of 10305 is the same share of a canvas of 10408.
        QCOMPARE(b.canvas->placeOf(b.header).top(), 152.0 * 10408 / 687);
    }

    void doubleWidthDoublesLeftsAndWidthsOnly() {
        Board b;
        b.window.show();
        const QRect row = b.row->geometry();
        const QRect box = b.sizeBox->geometry();
        const QRect mark = b.markBox->geometry();
        b.window.resize(b.window.width() * 2, b.window.height());
        QCOMPARE(b.row->geometry(), QRect(row.x() * 2, row.y(), row.width() * 2, row.height()));
        // The drop-down box moves but keeps its size; the mark box keeps its height.
        QCOMPARE(b.sizeBox->geometry(), QRect(box.x() * 2, box.y(), box.width(), box.height()));
        QCOMPARE(b.markBox->geometry(), QRect(mark.x() * 2, mark.y(), mark.width() * 2, mark.height()));
        b.window.resize(b.window.width() / 2, b.window.height() * 2);
        QCOMPARE(b.row->geometry(), QRect(row.x(), row.y() * 2, row.width(), row.height() * 2));
        QCOMPARE(b.markBox->height(), mark.height());
    }

    void minimiseAndRestoreLeaveTheLayoutAsItWas() {
        Board b;
        b.window.resize(1200, 900);
        b.window.show();
        const QRect row = b.row->geometry();
        const QRect box = b.sizeBox->geometry();
        b.window.setWindowState(Qt::WindowMinimized);
        b.window.resize(1, 1); // what some desktops report while minimised
        QCOMPARE(b.row->geometry(), row);
        b.window.setWindowState(Qt::WindowNoState);
        b.window.resize(1200, 900);
        QCOMPARE(b.row->geometry(), row);
        QCOMPARE(b.sizeBox->geometry(), box);
    }

    void aPlacementInCodeSurvivesAResize() {
        Board b;
        b.window.show();
        b.canvas->setTop(b.row, 5787.072);
        const int tallTop = b.row->y();
        QCOMPARE(tallTop, qRound(5787.072 * 687 / 10408));
        b.window.resize(b.window.width(), b.window.height() * 2);
        QCOMPARE(b.row->y(), qRound(5787.072 * 687 * 2 / 10408));
    }

    void sizeListAndBoldSwitchGovernOnlyTheirTexts() {
        Board b;
        const QFont headerFont = b.header->font();
        QCOMPARE(b.row->font().pointSizeF(), 12.0);
        b.sizeBox->activated(2); // the learner picks "24"
        QCOMPARE(b.row->font().pointSizeF(), 24.0);
        b.boldSwitch->setChecked(true);
        QVERIFY(b.row->font().bold());
        QCOMPARE(b.row->font().pointSizeF(), 24.0);
        b.boldSwitch->setChecked(false);
        QVERIFY(!b.row->font().bold());
        QCOMPARE(b.header->font(), headerFont);
        // A resize does not touch fonts.
        b.window.resize(1600, 1000);
        QCOMPARE(b.row->font().pointSizeF(), 24.0);
    }
};

QTEST_MAIN(TestBoardCanvas)
#include "test_board_canvas.moc"
