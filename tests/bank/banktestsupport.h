// Helpers of the bank tool tests: fixture copies, file snapshots, store rows
// and manifest edits.
#pragma once

#include "bank_source.h"

#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace quillon::banktest {

// The two stores a build writes, in name order.
inline const QStringList kStoreFileNames{QStringLiteral("score.dat"), QStringLiteral("test.dat")};

inline QString fixtureDir() { return qEnvironmentVariable("QUILLON_FIXTURES") + QStringLiteral("/bank"); }
// The second subject, 初级会计实务 (sw), in three questions.
inline QString swFixtureDir() { return qEnvironmentVariable("QUILLON_FIXTURES") + QStringLiteral("/bank-sw"); }

inline void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QVERIFY2(QFile::copy(file, target), qPrintable(target));
    }
}

// Every file below dir (hidden ones too) with its bytes.
inline QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(dir).relativeFilePath(path), f.readAll());
    }
    return files;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

inline QString describe(const QList<BankProblem>& problems) {
    QStringList lines;
    for (const BankProblem& p : problems)
        lines << p.where + QStringLiteral(": ") + p.reason;
    return lines.join(u'\n');
}

// All rows of a select, tm and jx (when selected) decoded, so that stores
// written with the randomised codec can be compared.
inline QList<QVariantList> rows(Connection& db, const QString& sql) {
    QList<QVariantList> out;
    auto rs = db.query(sql);
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList row;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString name = rs->fieldName(i);
            QVariant v = rs->value(i);
            if ((name == u"tm" || name == u"jx") && !v.isNull())
                v = DecodeText(v.toString(), textKey());
            row << v;
        }
        out << row;
    }
    return out;
}

// Sets, or with nullopt removes, the value at a path such as {"banks", "1", "table"}.
inline QJsonValue withValue(const QJsonValue& node, QStringList path, const std::optional<QJsonValue>& value) {
    if (path.isEmpty())
        return value.value_or(QJsonValue());
    const QString key = path.takeFirst();
    if (node.isArray()) {
        QJsonArray a = node.toArray();
        const int i = key.toInt();
        if (path.isEmpty() && !value)
            a.removeAt(i);
        else
            a[i] = withValue(a[i], path, value);
        return a;
    }
    QJsonObject o = node.toObject();
    if (path.isEmpty() && !value)
        o.remove(key);
    else
        o[key] = withValue(o.value(key), path, value);
    return o;
}

// Restores an environment variable when the test leaves.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~EnvGuard() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// A writable copy of the fixture source set.
inline QString sourceCopy(const QTemporaryDir& dir) {
    const QString src = dir.filePath(QStringLiteral("src"));
    copyTree(fixtureDir(), src);
    return src;
}

inline const QByteArray kHeader = "type,chapter,paper,question,A,B,C,D,E,answer,explanation,point,picture\n";
inline const QByteArray kIdHeader = "id,type,chapter,paper,question,A,B,C,D,E,answer,explanation,point,picture\n";
inline const QByteArray kCaseHeader = "type,chapter,paper,question,A,B,C,D,E,answer,explanation,point,picture,case\n";
inline const QByteArray kGoodRow = "1,1,,题干,甲,乙,丙,丁,,A,,,\n";
inline const QByteArray kGoodPaperRow = "1,,1,题干,甲,乙,丙,丁,,A,,,\n";

} // namespace quillon::banktest
