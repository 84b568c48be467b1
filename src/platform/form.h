// How every screen declares its controls: names as the screens call them,
// places and sizes in twips (1/1440 inch; 15 twips make one pixel at 96 dpi),
// fonts in points, colours as 0x00BBGGRR values.
#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDateTime;

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class QTreeWidget;
class QWidget;

namespace quillon {

class ClockService;

// Twips to device-independent pixels, rounded to the nearest pixel.
constexpr int twipsToPixels(int twips) { return (twips * 2 + 15) / 30; }

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
    QRect pixels() const {
        return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
    }
};

// A colour stored as 0x00BBGGRR.
QColor bgrColour(quint32 bgr);

// Colours the screens share, as 0x00BBGGRR.
inline constexpr quint32 kRed = 0x000000FF;
inline constexpr quint32 kBlue = 0x00FF0000;
inline constexpr quint32 kDarkBlue = 0x00C00000;
inline constexpr quint32 kPurple = 0x00C000C0;
inline constexpr quint32 kMagenta = 0x00FF00FF;

// The look of a label or button; labels are transparent and centred unless said otherwise.
struct Look {
    QString font = QStringLiteral("宋体");
    double points = 9;
    bool bold = false;
    bool italic = false;
    std::optional<quint32> fore;
    std::optional<quint32> back;
    Qt::Alignment align = Qt::AlignCenter;
};

// A label that reports clicks and shows its own pointer, like the links and
// pictures of the screens.
class Label : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setForeColour(quint32 bgr);
    // Draws each blank of a one-line text half an em wide, as the fixed-pitch
    // face the screens were laid out with does, so that boxes placed over the
    // blanks of a caption sit in them. The text itself keeps its blanks.
    void setHalfWidthBlanks(bool on);
    // With half-width blanks: where the line is wider than the label, the
    // part after its last run of blanks is drawn smaller until it fits, so
    // the boxes over the blanks keep their places.
    void setShrinkingTail(bool on);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool halfWidthBlanks_ = false;
    bool shrinkingTail_ = false;
};

// A one-line text box whose typed characters can be filtered: the filter sees
// each character a key would put in the box (Backspace as '\b') and lets it
// through by returning true. Keys that type nothing (arrows, Delete, Tab) pass.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<bool(QChar typed)> keyFilter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// What a number box takes however the text arrives (typed, pasted, dropped or
// from an input method): whole numbers take digits only, decimals digits and
// one decimal point.
void acceptWholeNumbers(QLineEdit* box);
void acceptDecimals(QLineEdit* box);
// Whether a box's text is one its validator accepts in full (an empty box is).
bool holdsAcceptedText(const QLineEdit* box);

// Ignores mouse clicks on `window` and its controls until `intervalMs` after
// now, so that the second click of a double-click on the button that opened
// the window does not press whatever of the new window lies under the mouse.
// The guard goes with the window; time is read from `clock`.
void ignoreEarlyClicks(QWidget* window, ClockService& clock, int intervalMs);

// Creates the controls of one screen on that screen.
class FormBuilder {
public:
    explicit FormBuilder(QWidget* form) : form_(form) {}

    // The screen's client area and its place in the middle of the screen.
    void setClientSize(int widthTwips, int heightTwips);
    // The client area of a resizable screen at its designed size.
    void setResizableClientSize(int widthTwips, int heightTwips);
    void setBackground(quint32 bgr);
    void setBackground(const QPixmap& picture);

    Label* label(const QString& name, TwipRect place, const Look& look, const QString& text = {});
    QPushButton* button(const QString& name, TwipRect place, const Look& look, const QString& caption);
    Label* picture(const QString& name, TwipRect place, const QPixmap& picture);
    // Tick boxes and option buttons are left-aligned; a `back` colour fills them.
    QCheckBox* tickBox(const QString& name, TwipRect place, const Look& look, const QString& caption);
    QRadioButton* optionButton(const QString& name, TwipRect place, const Look& look, const QString& caption = {});
    // A drop-down box with its list; an editable one also takes typed text.
    QComboBox* comboBox(const QString& name, TwipRect place, const Look& look, const QStringList& items,
                        const QString& text, bool editable);
    QTimer* timer(const QString& name, int intervalMs, bool enabled = true);
    QTreeWidget* listView(const QString& name, TwipRect place);
    // A one-line text box holds centred text; a multi-line one wraps its words
    // and scrolls vertically when needed. `back` fills the text area, `fore` is the text.
    TextBox* textBox(const QString& name, TwipRect place, const Look& look, const QString& text = {});
    // A borderless panel filled with the look's back colour; its controls are
    // placed by a FormBuilder on it, in twips from its top-left corner.
    QFrame* panel(const QString& name, TwipRect place, const Look& look);
    // A captioned frame; build its contents with a FormBuilder on the frame,
    // in twips from the frame's top left corner.
    QGroupBox* frame(const QString& name, TwipRect place, const Look& look, const QString& caption);
    // A borderless, transparent area that scrolls its content widget
    // vertically when the content grows taller than the area.
    QScrollArea* scrollArea(const QString& name, TwipRect place);
    // The place of a long text (a question, an explanation): the label set
    // into it with setWidget() keeps the area's width and scrolls vertically
    // instead of being cut off.
    QScrollArea* textScrollArea(const QString& name, TwipRect place);
    // A list box whose items run down each column and then on to the next,
    // `columns` columns across its width.
    QListWidget* listBox(const QString& name, TwipRect place, const Look& look, int columns);
    QPlainTextEdit* multiLineTextBox(const QString& name, TwipRect place, const Look& look, const QString& text = {});

private:
    QWidget* form_;
};

// Lowers a one-line label's font size until its text fits its width, for
// titles made of texts from the store.
void shrinkToFit(QLabel* label);

// For a one-line label whose place reaches past its window's bottom edge:
// its place ends at that edge, its line is centred in what is left, and its
// font is lowered, where the line still does not fit, until it does.
void fitAboveWindowEdge(QLabel* label);

// Centres a top-level window on the primary screen.
void centreOnScreen(QWidget* window);

// Fonts named by the screens ("宋体", "黑体") are drawn with Simplified Chinese
// faces that Linux has. Call once at start-up.
void registerFontSubstitutions();

} // namespace quillon
