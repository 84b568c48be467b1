// The proportional layout and the text size of an answer board.
//
// Each answer board (the two practice boards and the exam board) lays its
// controls out on a fixed logical canvas that is always stretched over the
// whole client area, each axis on its own. Controls keep their place and size
// relative to the client area when the window is resized; text does not grow
// with the window, the learner picks its size and weight instead.
//
// How a board uses it:
//   1. Declare the controls with FormBuilder at their designed twip places and
//      give the window its designed client size (setResizableClientSize).
//   2. Create one BoardCanvas for the board with the canvas size and the
//      designed client area in twips, e.g.
//          canvas = new BoardCanvas(this, QSizeF(12720, 10408), QSize(12720, 10305));
//   3. add() every control that follows the window, once, right after it was
//      declared: its designed geometry becomes its canvas place. Drop-down boxes
//      are added with Fit::KeepSize, the mark tick box with Fit::KeepHeight.
//   4. Move controls for a question type with place()/setTop()/setHeight() in
//      canvas units: the canvas remembers the new place, so a later resize
//      keeps the question's placement.
//   5. governTexts() with the question, explanation and option-row labels and
//      attachTextControls() with the size box and the bold switch.
// Resizes (including maximise and restore) are followed automatically; a
// minimised window is left alone.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class QCheckBox;
class QComboBox;
class QWidget;

namespace quillon {

class BoardCanvas : public QObject {
    Q_OBJECT
public:
    // How a control follows the canvas.
    enum class Fit {
        Stretch,   // place and size
        KeepSize,  // place only (the drop-down boxes)
        KeepHeight // place and width; its height stays as it is (the mark tick box)
    };

    BoardCanvas(QWidget* board, QSizeF canvasUnits, QSize designedClientTwips);

    QSizeF canvasSize() const { return canvas_; }
    // Pixels per canvas unit at the window's present size.
    double scaleX() const;
    double scaleY() const;
    // Canvas units per twip of the designed client area.
    double unitsPerTwipX() const { return canvas_.width() / designedTwips_.width(); }
    double unitsPerTwipY() const { return canvas_.height() / designedTwips_.height(); }

    // Records a control at its present geometry, read as laid out at the designed client size.
    void add(QWidget* control, Fit fit = Fit::Stretch);

    // Moves a recorded control, in canvas units, and keeps the new place for later resizes.
    void place(QWidget* control, const QRectF& canvasRect);
    void setTop(QWidget* control, double top);
    void setHeight(QWidget* control, double height);
    // The recorded place of a control in canvas units (an empty rectangle when not recorded).
    QRectF placeOf(QWidget* control) const;

    // Re-maps the canvas onto the present client area and puts every recorded
    // control at its place. Does nothing while the window is minimised or has no area.
    void rescale();

    // The texts whose size and weight the learner chooses.
    void governTexts(const QList<QWidget*>& texts);
    // A choice from the size box's list sets the size; the bold switch sets the weight.
    // Text typed into the box is not applied.
    void attachTextControls(QComboBox* sizeBox, QCheckBox* boldSwitch);
    void setTextPoints(double points);
    void setTextBold(bool bold);
    double textPoints() const { return points_; }
    bool textBold() const { return bold_; }

signals:
    // The controls were put in place again, or the texts took a new size or weight.
    void relaidOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRectF rect;
        Fit fit;
    };
    void apply(const Entry& entry) const;
    void applyFont(QWidget* text) const;

    QWidget* board_;
    QSizeF canvas_;
    QSize designedTwips_;
    QSize designedPixels_;
    QList<Entry> entries_;
    QHash<const QWidget*, qsizetype> index_;
    QList<QPointer<QWidget>> texts_;
    double points_ = 12;
    bool bold_ = false;
};

} // namespace quillon
