#include "bank_choice.h"

#include "core/question_bank.h"
#include "core/store.h"
#include "core/stores.h"
#include "screens/common/pictures.h"

namespace quillon {

namespace {
constexpr int kSlotLeft[2] = {2160, 5520};
constexpr int kSlotTop[6] = {1800, 2544, 3288, 4032, 4776, 5520};
} // namespace

BankChoice::BankChoice(AppContext& ctx) : ctx_(ctx) {
    SessionState& s = ctx_.state;
    setFixedTitleOnlyWindow(this);
    FormBuilder ui(this);
    ui.setClientSize(9540, 6990);
    ui.setBackground(pictures::bankChoiceBackground(size()));
    titleLabel = ui.label(QStringLiteral("titleLabel"), {360, 720, 8775, 495},
                          {.font = QStringLiteral("宋体"), .points = 21.75, .bold = true, .fore = kBlue});
    const Look slot{.font = QStringLiteral("宋体"), .points = 15, .bold = true, .fore = kBlue};
    for (int i = 0; i < 12; ++i) {
        bankLinks[static_cast<size_t>(i)] =
            ui.label(QStringLiteral("bankLinks[%1]").arg(i), {kSlotLeft[i % 2], kSlotTop[i / 2], 2295, 375}, slot);
        bankLinks[static_cast<size_t>(i)]->setCursor(pictures::linkCursor());
        bankLinks[static_cast<size_t>(i)]->setVisible(i == 0);
        connect(bankLinks[static_cast<size_t>(i)], &Label::clicked, this, [this, i] { chooseBank(i); });
    }
    bankLinks[0]->setText(QStringLiteral("基础练习"));
    mottoLabel = ui.label(QStringLiteral("mottoLabel"), {600, 6480, 7935, 495},
                          {.font = QStringLiteral("宋体"), .points = 15.75, .bold = true, .fore = kPurple});
    backPicture = ui.picture(QStringLiteral("backPicture"), {8880, 6240, 480, 480}, pictures::backArrow());
    backPicture->setCursor(pictures::linkCursor());
    connect(backPicture, &Label::clicked, this, &BankChoice::goBack);
    centreOnScreen(this);

    // Load.
    setWindowTitle(s.studioTitle + QStringLiteral("--请您选择学习题库！"));
    mottoLabel->setText(s.motto);
    titleLabel->setText(s.productParts[0] + s.productParts[1] + s.subjectName + QStringLiteral("学习题库"));
    shrinkToFit(titleLabel);
    OpenBankDb(s);
    // The subject code comes from the settings row: only a plain name may become part of a table name.
    const QList<BankEntry> banks = readBankList(*s.bankDb, s.subjectCode);
    for (int i = 0; i < 12 && i < banks.size(); ++i) {
        Label* l = bankLinks[static_cast<size_t>(i)];
        l->setText(banks[i].caption);
        l->setVisible(true);
        l->setForeColour(banks[i].colour);
    }
}

// Choosing bank i records it and opens its chapter or paper picker.
void BankChoice::chooseBank(int index) {
    SessionState& s = ctx_.state;
    bool byPapers = false;
    try {
        const QList<BankEntry> banks = readBankList(*s.bankDb, s.subjectCode);
        if (index < 0 || index >= banks.size())
            return; // an empty list still shows slot 0, which finds no row
        const BankEntry& bank = banks[index];
        const QString table = checkedIdentifier(bank.table);
        s.examSubject = bank.listKey;
        s.bankShortName = bank.shortName;
        s.paperTitle = s.bankShortName;
        s.bankTable = table;
        s.pickerChoice.reset(); // a bank chosen afresh opens its picker afresh
        byPapers = bank.byPapers;
    } catch (const StoreError& e) {
        ctx_.platform.messages.show(this, s.studioTitle, e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    // The pickers close this screen by replacing it; until a picker exists the choice stays here.
    if (showOrReport(ctx_, byPapers ? Screen::PaperPicker : Screen::ChapterPicker))
        close();
}

// The back picture returns to the main board; the bank store stays open.
void BankChoice::goBack() {
    if (showOrReport(ctx_, Screen::MainBoard))
        close();
}

} // namespace quillon
