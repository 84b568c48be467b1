#include "bank_export.h"

#include "bank_build.h"

#include "bank_csv.h"
#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace quillon {

namespace {

QString shownPath(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

struct OutputFile {
    QString path; // relative to the output folder
    QByteArray bytes;
};

// A subject's settings row: its exam settings, colours and vendor texts.
void readSettingsRow(const std::unique_ptr<Recordset>& rs, const QString& where, BankSource& src,
                     QList<BankProblem>& problems) {
    src.exam.minutes = rs->value(QStringLiteral("Tt")).toInt();
    src.exam.submitAfterMinutes = rs->value(QStringLiteral("Tj")).toInt();
    for (const QuestionTypeInfo& t : kQuestionTypes) {
        src.exam.counts[static_cast<size_t>(t.slot)] = rs->value(QLatin1String(t.countColumn)).toInt();
        src.exam.points[static_cast<size_t>(t.slot)] = rs->value(QLatin1String(t.pointsColumn)).toDouble();
    }
    src.exam.judgePenalty = rs->value(QStringLiteral("QF")).toDouble();
    // A store of the first release has neither column; the defaults are what the program uses then.
    if (rs->fieldIndex(QStringLiteral("partialcredit")) >= 0)
        src.exam.partialCredit = rs->value(QStringLiteral("partialcredit")).toDouble();
    if (rs->fieldIndex(QStringLiteral("warnminutes")) >= 0)
        src.exam.warnMinutes = rs->value(QStringLiteral("warnminutes")).toInt();
    if (rs->fieldIndex(QStringLiteral("casesize")) >= 0)
        src.exam.caseSize = rs->value(QStringLiteral("casesize")).toInt();
    src.colours = readBoardColours(*rs);

    const auto vendorText = [&](const char* column) {
        const QString stored = rs->value(QLatin1String(column)).toString();
        const QString text = DecodeVendorText(stored, QLatin1String(kVendorAlphabet));
        if (text.isEmpty() && !stored.isEmpty())
            problems << BankProblem{where, QStringLiteral("regid.%1 cannot be decoded").arg(QLatin1String(column))};
        return text;
    };
    src.shopUrl = vendorText("MyShop");
    src.product = vendorText("SoftName").split(u',');
    src.studio = vendorText("MyTel");
    src.author = vendorText("MyEmail");
    src.contactUrl = vendorText("MyTx");
    src.spaceUrl = vendorText("MyQQ");
    if (src.product.size() != 5) {
        problems << BankProblem{where, QStringLiteral("regid.SoftName does not hold five product parts")};
        return;
    }
    src.subjectName = src.product[3];
    src.subjectCode = src.product[4];
}

// One source per subject of the score store, in row order: the rows that name
// a subject (kmdm), or the first row of a store that names none.
QList<BankSource> readSubjects(Connection& db, const QString& where, QList<BankProblem>& problems) {
    const bool named =
        db.query(QStringLiteral("select * from regid where 0"))->fieldIndex(QStringLiteral("kmdm")) >= 0 &&
        db.scalar(QStringLiteral("select count(*) from regid where kmdm is not null and kmdm<>''")) > 0;
    const auto rs = db.query(named ? QStringLiteral("select * from regid where kmdm is not null and kmdm<>''"
                                                    " order by rowid")
                                   : QStringLiteral("select * from regid order by rowid limit 1"));
    if (rs->eof())
        problems << BankProblem{where, QStringLiteral("the settings row (table regid) is missing")};
    QList<BankSource> sources;
    QStringList codes;
    for (; !rs->eof(); rs->moveNext()) {
        BankSource src;
        readSettingsRow(rs, where, src, problems);
        if (!codes.contains(src.subjectCode, Qt::CaseInsensitive)) {
            codes << src.subjectCode;
            sources << src;
        }
    }
    return sources;
}

// One bank's questions as CSV, with its pictures. The case column is written
// only when some question belongs to a case, so banks without cases export as
// they always did.
QByteArray exportQuestions(Connection& db, const BankDefinition& bank, const QString& key, const QString& where,
                           QList<OutputFile>& pictures, QList<BankProblem>& problems) {
    const QString table = checkedIdentifier(bank.table);
    // A question table of the first release has no casekey column.
    const bool hasCaseColumn =
        db.query(QStringLiteral("select * from %1 where 0").arg(table))->fieldIndex(QStringLiteral("casekey")) >= 0;
    const bool withCases =
        hasCaseColumn &&
        db.scalar(QStringLiteral("select count(*) from %1 where casekey is not null and casekey <> ''").arg(table)) > 0;
    QStringList header{QStringLiteral("id"),    QStringLiteral("type"),     QStringLiteral("chapter"),
                       QStringLiteral("paper"), QStringLiteral("question"), QStringLiteral("A"),
                       QStringLiteral("B"),     QStringLiteral("C"),        QStringLiteral("D"),
                       QStringLiteral("E"),     QStringLiteral("answer"),   QStringLiteral("explanation"),
                       QStringLiteral("point"), QStringLiteral("picture")};
    if (withCases)
        header << QStringLiteral("case");
    QString csv = csvLine(header);
    const auto rs = db.query(QStringLiteral("select id, tx, zh, th, tm, A, B, C, D, E, da, jx, zsd, pic%1 from %2"
                                            " order by id")
                                 .arg(withCases ? QStringLiteral(", casekey") : QString(), table));
    const auto number = [](const QVariant& v) { return v.toLongLong() == 0 ? QString() : v.toString(); };
    for (; !rs->eof(); rs->moveNext()) {
        const QString id = rs->value(0).toString();
        const QString row = bank.table + QStringLiteral(" id ") + id;
        const auto decoded = [&](int column, const char* what) {
            const QString stored = rs->value(column).toString();
            const QString text = DecodeText(stored, key);
            if (text.isEmpty() && !stored.isEmpty())
                problems << BankProblem{where, row + QStringLiteral(": the ") + QLatin1String(what) +
                                                   QStringLiteral(" cannot be decoded")};
            return text;
        };
        const QString question = decoded(4, "question text");
        const QString explanation = decoded(11, "explanation");
        const auto answer = answerLetters(rs->value(10).toString());
        if (!answer)
            problems << BankProblem{where, row + QStringLiteral(": answer code ") + rs->value(10).toString() +
                                               QStringLiteral(" is not made of the digits 1 to 5")};
        QString picture;
        const QByteArray pic = rs->value(13).toByteArray();
        if (!pic.isEmpty()) {
            picture = QStringLiteral("pictures/%1-%2.%3").arg(bank.table, id, pictureExtension(pic));
            pictures << OutputFile{picture, pic};
        }
        QStringList fields{id,
                           rs->value(1).toString(),
                           number(rs->value(2)),
                           number(rs->value(3)),
                           question,
                           rs->value(5).toString(),
                           rs->value(6).toString(),
                           rs->value(7).toString(),
                           rs->value(8).toString(),
                           rs->value(9).toString(),
                           answer.value_or(QString()),
                           explanation,
                           rs->value(12).toString(),
                           picture};
        if (withCases)
            fields << rs->value(14).toString();
        csv += csvLine(fields);
    }
    return csv.toUtf8();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw BankProblem{shownPath(path), QStringLiteral("cannot write: ") + file.errorString()};
}

} // namespace

QString pictureExtension(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("gif");
    return QStringLiteral("bin");
}

namespace {

// The files of one subject's source folder, named relative to that folder.
QList<OutputFile> subjectFiles(Connection& db, BankSource& src, const QString& where, QList<BankProblem>& problems) {
    QList<OutputFile> files;
    const QString key = textKey();
    const auto banks = db.query(QStringLiteral("select tkmc, mccolor, kskm, tkjm, tkname, tkfs from zhang%1"
                                               " order by id")
                                    .arg(checkedIdentifier(src.subjectCode)));
    for (; !banks->eof(); banks->moveNext()) {
        BankDefinition bank;
        bank.caption = banks->value(0).toString();
        bank.captionColour = static_cast<qint32>(banks->value(1).toLongLong());
        bank.listKey = banks->value(2).toString();
        bank.shortName = banks->value(3).toString();
        bank.table = checkedIdentifier(banks->value(4).toString());
        bank.byPapers = banks->value(5).toLongLong() != 0;
        bank.csv = bank.table + QStringLiteral(".csv");
        const auto lists = db.query(QStringLiteral("select zjh from zhang where tbn=? order by id"), {bank.listKey});
        for (; !lists->eof(); lists->moveNext())
            bank.lists << lists->value(0).toString();
        QList<OutputFile> pictures;
        const QByteArray csv = exportQuestions(db, bank, key, where, pictures, problems);
        files << OutputFile{bank.csv, csv} << pictures;
        src.banks << bank;
    }
    files << OutputFile{QStringLiteral("manifest.json"), manifestJson(src)};
    return files;
}

void writeFiles(const QString& folder, const QList<OutputFile>& files) {
    const QDir out(folder);
    if (!out.mkpath(QStringLiteral(".")))
        throw BankProblem{shownPath(folder), QStringLiteral("cannot create the folder")};
    for (const OutputFile& file : files) {
        const QString path = out.filePath(file.path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw BankProblem{shownPath(QFileInfo(path).absolutePath()), QStringLiteral("cannot create the folder")};
        writeFile(path, file.bytes);
    }
}

} // namespace

QList<BankProblem> exportStores(const QString& dataDir, const QString& outDir) {
    QList<BankProblem> problems;
    // The stores are read while no program writes them and no build replaces them.
    const auto lock = lockStoreFolder(dataDir, problems, LockNeed::ReadOnlyIsFine);
    if (!problems.isEmpty())
        return problems;
    const QDir data(dataDir);
    const QString scorePath = data.filePath(QStringLiteral("score.dat"));
    const QString bankPath = data.filePath(QStringLiteral("test.dat"));
    QString current = scorePath;
    try {
        QList<BankSource> sources;
        {
            const auto score = Connection::open(scorePath, databasePassword());
            sources = readSubjects(*score, shownPath(scorePath), problems);
        }
        if (!problems.isEmpty())
            return problems;

        current = bankPath;
        const auto db = Connection::open(bankPath, databasePassword());
        QList<std::pair<QString, QList<OutputFile>>> folders;
        for (BankSource& src : sources)
            folders.append(
                {QDir(outDir).filePath(src.subjectCode), subjectFiles(*db, src, shownPath(bankPath), problems)});
        if (!problems.isEmpty())
            return problems;
        current = outDir;
        for (const auto& [folder, files] : folders)
            writeFiles(folder, files);
    } catch (const BankProblem& problem) {
        problems << problem;
    } catch (const StoreError& error) {
        problems << BankProblem{shownPath(current), QString::fromUtf8(error.what())};
    }
    return problems;
}

} // namespace quillon
