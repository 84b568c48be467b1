#include "startup.h"

#include "codec.h"
#include "session.h"
#include "settings.h"
#include "stores.h"

#include <QStringList>

namespace quillon {

const char* const kBuiltInStudio = "Lumora考试软件工作室";
const char* const kMotto = "不经一番寒彻骨，那得梅花扑鼻香!";

void ApplyProductText(SessionState& state, const QString& productText) {
    const QStringList parts = productText.split(u',');
    for (int i = 0; i < 5; ++i)
        state.productParts[static_cast<size_t>(i)] = i < parts.size() ? parts[i] : QString();
    state.subjectName = state.productParts[3];
    state.subjectCode = state.productParts[4];
}

void ApplyStudioText(SessionState& state, const QString& studioText) {
    if (studioText == QString::fromUtf8(kBuiltInStudio)) {
        state.rebranded = false;
        state.studioTitle = studioText;
    } else {
        state.rebranded = true;
        state.studioTitle = studioText.mid(11);
    }
}

void LoadStartupSettings(SessionState& state) {
    SessionState read;
    read.programFolder = state.programFolder;
    read.dataFolder = state.dataFolder;
    OpenScoreDb(read);
    OpenSettingsRow(read);
    Recordset& rs = *read.settingsRs;
    auto i32 = [&](const char* name) { return static_cast<qint32>(rs.value(QString::fromLatin1(name)).toLongLong()); };
    auto vendor = [&](const char* name) {
        return DecodeVendorText(rs.value(QString::fromLatin1(name)).toString(), QString::fromLatin1(kVendorAlphabet));
    };
    const int examMinutes = i32("Tt");
    const int submitAfter = i32("Tj");
    const BoardColours colours = readBoardColours(rs);
    const QString shop = vendor("MyShop");
    const QString product = vendor("SoftName");
    const QString studio = vendor("MyTel");
    const QString author = vendor("MyEmail");
    const QString contact = vendor("MyTx");
    const QString space = vendor("MyQQ");
    CloseSettingsRow(read);
    CloseScoreDb(read);

    state.examMinutes = examMinutes;
    state.submitAfterMinutes = submitAfter;
    state.colours = colours;
    state.shopUrl = shop;
    state.authorLine = author;
    state.contactUrl = contact;
    state.spaceUrl = space;
    ApplyProductText(state, product);
    ApplyStudioText(state, studio);
}

} // namespace quillon
