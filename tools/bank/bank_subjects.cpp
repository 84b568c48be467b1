#include "bank_subjects.h"

#include "bank_manifest.h"
#include "bank_syllabus.h"

#include <QDir>
#include <QHash>

namespace quillon {

namespace {

// The names every subject's banks take in the shared stores, so that two
// subjects never write into one table or one chapter list. SQLite compares
// table names without regard to case.
class SharedNames {
public:
    // Takes a name for `folder`; the folder that has it already, or an empty text.
    QString take(const QString& name, const QString& folder) {
        const QString key = name.toLower();
        if (const auto it = used_.constFind(key); it != used_.constEnd() && *it != folder)
            return *it;
        used_.insert(key, folder);
        return {};
    }

private:
    QHash<QString, QString> used_;
};

QString manifestOf(const QString& folder) { return QDir(folder).filePath(QStringLiteral("manifest.json")); }

void checkTogether(const QList<BankSource>& sources, const QStringList& srcDirs, QList<BankProblem>& problems) {
    QHash<QString, QString> subjects; // lower-case code -> folder
    SharedNames tables;
    SharedNames listKeys;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const BankSource& src = sources[i];
        const QString folder = QDir::toNativeSeparators(srcDirs[i]);
        const QString where = manifestOf(folder);
        const QString code = src.subjectCode.toLower();
        if (const auto it = subjects.constFind(code); it != subjects.constEnd()) {
            problems << BankProblem{where, bilingual(QStringLiteral("科目代码 ") + quoted(src.subjectCode) +
                                                         QStringLiteral(" 与 ") + *it +
                                                         QStringLiteral(" 相同；每个科目只能由一个文件夹生成"),
                                                     QStringLiteral("subject.code ") + quoted(src.subjectCode) +
                                                         QStringLiteral(" is also the subject of ") + *it +
                                                         QStringLiteral("; each subject is built from one folder"))};
            continue;
        }
        subjects.insert(code, folder);
        const QString bankList = QStringLiteral("zhang") + src.subjectCode;
        if (const QString other = tables.take(bankList, folder); !other.isEmpty())
            problems << BankProblem{where, bilingual(QStringLiteral("题库列表 ") + quoted(bankList) +
                                                         QStringLiteral(" 与 ") + other + QStringLiteral(" 的表名冲突"),
                                                     QStringLiteral("the bank list table ") + quoted(bankList) +
                                                         QStringLiteral(" is a table of ") + other)};
        for (qsizetype b = 0; b < src.banks.size(); ++b) {
            const BankDefinition& bank = src.banks[b];
            const QString path = QStringLiteral("banks[%1]").arg(b);
            // The table and its indexes share one name space with every other subject's.
            for (const QString& name : tableAndIndexNames(bank.table)) {
                const QString other = tables.take(name, folder);
                if (other.isEmpty())
                    continue;
                const QString what =
                    name == bank.table.toLower() ? QString() : QStringLiteral(" (its index ") + quoted(name) + u')';
                problems << BankProblem{where, bilingual(path + QStringLiteral(".table ") + quoted(bank.table) + what +
                                                             QStringLiteral(" 与 ") + other +
                                                             QStringLiteral(" 的表名或索引名冲突"),
                                                         path + QStringLiteral(".table ") + quoted(bank.table) + what +
                                                             QStringLiteral(" is also used by ") + other +
                                                             QStringLiteral(" (as a table or index name)"))};
                break;
            }
            if (const QString other = listKeys.take(bank.listKey, folder); !other.isEmpty())
                problems << BankProblem{where, bilingual(path + QStringLiteral(".listKey ") + quoted(bank.listKey) +
                                                             QStringLiteral(" 已被 ") + other + QStringLiteral(" 使用"),
                                                         path + QStringLiteral(".listKey ") + quoted(bank.listKey) +
                                                             QStringLiteral(" is also used by ") + other)};
        }
    }
}

} // namespace

QList<BankSource> readSourceFolders(const QStringList& srcDirs, QList<BankProblem>& problems) {
    QList<BankSource> sources;
    const bool several = srcDirs.size() > 1;
    for (const QString& dir : srcDirs) {
        QList<BankProblem> found;
        sources << readSources(dir, found);
        for (BankProblem& p : found)
            if (several && !QDir::isAbsolutePath(p.where))
                p.where = QDir::toNativeSeparators(QDir(dir).filePath(p.where));
        problems << found;
    }
    if (problems.isEmpty())
        checkTogether(sources, srcDirs, problems);
    return sources;
}

} // namespace quillon
