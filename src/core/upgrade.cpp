#include "upgrade.h"

#include "codec.h"
#include "schema.h"
#include "settings.h"
#include "store.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace quillon {

namespace {

QStringList columnsOf(Connection& db, const QString& table) {
    QStringList names;
    auto rs = db.query(QStringLiteral("pragma table_info(%1)").arg(checkedIdentifier(table)));
    for (; !rs->eof(); rs->moveNext())
        names << rs->value(QStringLiteral("name")).toString().toLower();
    return names;
}

// Adds each column the table lacks; returns the names of those added.
template <size_t N>
QStringList addMissingColumns(Connection& db, const QString& table, const std::array<AddedColumn, N>& columns) {
    const QStringList have = columnsOf(db, table);
    QStringList added;
    for (const AddedColumn& c : columns) {
        const QString name = QLatin1String(c.name);
        if (have.contains(name))
            continue;
        db.execute(QStringLiteral("alter table %1 add column %2 %3").arg(table, name, QLatin1String(c.declaration)));
        added << name;
    }
    return added;
}

// The question tables named in the bank lists, each checked and named once.
QStringList questionTables(Connection& db) {
    QStringList lists;
    auto rs = db.query(QStringLiteral("select name from sqlite_master where type='table'"
                                      " and lower(substr(name, 1, 5))='zhang' and length(name)>5 order by name"));
    for (; !rs->eof(); rs->moveNext())
        lists << rs->value(0).toString();
    QStringList tables;
    for (const QString& list : lists) {
        if (!columnsOf(db, list).contains(QLatin1String("tkname")))
            continue;
        auto names = db.query(QStringLiteral("select tkname from %1 order by id").arg(checkedIdentifier(list)));
        for (; !names->eof(); names->moveNext()) {
            const QString table = checkedIdentifier(names->value(0).toString());
            // A list entry without its table holds nothing to upgrade; the
            // pickers report it when the bank is chosen.
            if (!tables.contains(table, Qt::CaseInsensitive) && db.tableExists(table))
                tables << table;
        }
    }
    return tables;
}

void upgradeQuestionTable(Connection& db, const QString& table) {
    const QStringList added = addMissingColumns(db, table, kQuestionColumnsAdded);
    if (added.contains(QLatin1String("wrongbook")))
        db.execute(QStringLiteral("update %1 set wrongbook=1 where selnum>rightnum").arg(table));
    db.execute(questionIndexStatements(table));
}

// The subject of a pair written for one subject: parts 4 and 5 of the
// product text in the first settings row ("年份,职称,,名称,代码"). Empty when
// the text does not hold them.
std::pair<QString, QString> productSubject(Connection& db) {
    auto rs = db.query(QStringLiteral("select * from regid order by rowid limit 1"));
    if (rs->eof() || rs->fieldIndex(QStringLiteral("SoftName")) < 0)
        return {};
    const QStringList parts =
        DecodeVendorText(rs->value(QStringLiteral("SoftName")).toString(), QString::fromLatin1(kVendorAlphabet))
            .split(u',');
    if (parts.size() < 5 || parts[4].isEmpty())
        return {};
    return {parts[4], parts[3]};
}

// Version 3: the settings row of a one-subject pair becomes that subject's
// row (and the one chosen), and its score rows are that subject's.
void upgradeSubjects(Connection& db) {
    const QString regid = QStringLiteral("regid");
    QVariant code;
    if (db.tableExists(regid)) {
        const auto [subjectCode, subjectName] = productSubject(db);
        if (!subjectCode.isEmpty())
            code = subjectCode;
        if (addMissingColumns(db, regid, kSubjectColumnsAdded).contains(QLatin1String("kmdm")) && !code.isNull())
            db.execute(QStringLiteral("update regid set kmdm=?, kmmc=?, dqkm=? where rowid=(select min(rowid) from "
                                      "regid)"),
                       {code, subjectName, code});
    }
    if (db.tableExists(QStringLiteral("score")) &&
        addMissingColumns(db, QStringLiteral("score"), kScoreColumnsAdded).contains(QLatin1String("kmdm")) &&
        !code.isNull())
        db.execute(QStringLiteral("update score set kmdm=?"), {code});
}

void runUpgradeSteps(Connection& db) {
    // Version 2: the question tables' book and case columns, partial credit and the time warning.
    for (const QString& table : questionTables(db))
        upgradeQuestionTable(db, table);
    if (db.tableExists(QStringLiteral("regid")))
        addMissingColumns(db, QStringLiteral("regid"), kSettingsColumnsAdded);
    // Version 3: subjects.
    upgradeSubjects(db);
    // Version 4: the case size of each subject's paper, unknown for a pair
    // built before it: 0 draws cases of any size, as before.
    if (db.tableExists(QStringLiteral("regid")))
        addMissingColumns(db, QStringLiteral("regid"), kCaseSizeColumnsAdded);
}

QString shownPath(const Connection& db) { return QDir::toNativeSeparators(QFileInfo(db.path()).absoluteFilePath()); }

} // namespace

int storeVersion(Connection& db) { return static_cast<int>(db.scalar(QStringLiteral("pragma user_version"))); }

void upgradeStore(Connection& db) {
    const int version = storeVersion(db);
    if (version == kStoreVersion)
        return;
    if (version > kStoreVersion || version < 0)
        throw StoreError(
            QStringLiteral("数据文件“%1”是由更新版本的Quillon写入的，本程序无法使用它。为了保护其中的学习记录，"
                           "本程序不会改动这个文件。请安装最新版本的Quillon后再打开。")
                .arg(shownPath(db)),
            QStringLiteral("store version %1, this program knows up to %2").arg(version).arg(kStoreVersion));
    try {
        Transaction tx(db);
        runUpgradeSteps(db);
        setStoreVersion(db);
        tx.commit();
    } catch (const StoreError& e) {
        throw StoreError(
            QStringLiteral("数据文件“%1”无法升级到本版本的格式，文件没有任何改动，原有的学习记录都还在。"
                           "\n原因：%2\n请确认磁盘有空余空间、数据文件夹可以写入，然后重新打开本软件；如果仍然不行，"
                           "请暂时继续使用原来版本的Quillon，并与开发者联系。")
                .arg(shownPath(db), e.message()),
            QString::fromUtf8(e.what()));
    }
}

} // namespace quillon
