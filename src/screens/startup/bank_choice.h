#pragma once

#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

#include <array>

namespace quillon {

// The bank choice: the subject's question banks in twelve slots.
class BankChoice : public QWidget {
    Q_OBJECT
public:
    explicit BankChoice(AppContext& ctx);

    void chooseBank(int index);
    void goBack();

private:
    Label* titleLabel;
    std::array<Label*, 12> bankLinks{};
    Label* mottoLabel;
    Label* backPicture;

    AppContext& ctx_;
};

} // namespace quillon
