#pragma once

#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QTimer;

namespace quillon {

// The main board: the hub every practice, test and exam returns to.
class MainBoard : public QWidget {
    Q_OBJECT
public:
    explicit MainBoard(AppContext& ctx);

    void chooseSubject(int index);
    void openBankChoice();
    void quit();
    void openHistory();
    void openStudyStats();
    void openUpdatePage();
    void openContactPage();
    void openSpacePage();
    void openShop();
    void blink();

private:
    Label* titleLabel;
    Label* subjectLabel;
    Label* subjectCaption;   // "考试科目："
    QComboBox* subjectCombo; // the subjects the stores hold; one alone cannot be changed
    Label* qrCodePicture;
    Label* updateLink;
    Label* contactLink;
    Label* spaceLink;
    Label* shopLink;
    QPushButton* statsButton;
    QPushButton* historyButton;
    QPushButton* nextButton;
    QPushButton* quitButton;
    Label* studioLabel;
    Label* authorLabel;
    QTimer* blinkTimer;

    void openPage(const QString& address);
    AppContext& ctx_;
};

// The maker's software-update page.
extern const char* const kUpdatePageAddress;

} // namespace quillon
