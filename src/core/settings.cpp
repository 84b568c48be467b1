#include "settings.h"

#include "store.h"

#include <QSet>

namespace quillon {

const char* const kVendorAlphabet = "JKIaPHcMZNEBsd41eOjTbthy0L28kg5vGXuil3oUDRF67qxWfV9nmYQCzASrpw";

namespace {
constexpr const char* kDefaultDatabasePassword = "Qn7#Lumora!2027";
constexpr const char* kDefaultSearchAddress = "https://www.baidu.com";
} // namespace

QString databasePassword() {
    const QString fromEnv = qEnvironmentVariable("QUILLON_DB_PASSWORD");
    return fromEnv.isEmpty() ? QString::fromLatin1(kDefaultDatabasePassword) : fromEnv;
}

QString searchAddress() {
    const QString fromEnv = qEnvironmentVariable("QUILLON_SEARCH_ADDRESS").trimmed();
    return fromEnv.isEmpty() ? QString::fromLatin1(kDefaultSearchAddress) : fromEnv;
}

bool isValidTextKey(const QString& key) {
    if (key.size() != 62)
        return false;
    QSet<QChar> seen;
    for (QChar c : key) {
        if (c.unicode() > 127 || !c.isLetterOrNumber() || seen.contains(c))
            return false;
        seen.insert(c);
    }
    return true;
}

QString textKey() {
    const QString fromEnv = qEnvironmentVariable("QUILLON_TEXT_KEY");
    if (!fromEnv.isEmpty()) {
        if (!isValidTextKey(fromEnv))
            throw StoreError(
                QStringLiteral("文本密钥设置（QUILLON_TEXT_KEY）无效：它必须由62个互不相同的英文字母和数字组成。"));
        return fromEnv;
    }
    // Joined at run time from four pieces of 16, 16, 16 and 14 characters.
    static const char* const pieces[] = {"ApERT8CMwlqnQbVh", "Zem3HUu2KYzcdXjv", "9JWBG6L7y0oDxifa", "1NIOFPSk45gstr"};
    QString key;
    for (const char* piece : pieces)
        key += QLatin1String(piece);
    return key;
}

} // namespace quillon
