#include "schema.h"

#include "board_colours.h"
#include "store.h"

namespace quillon {

// Column types follow SQLite's affinity rules: SMALLINT and INTEGER hold whole
// numbers, REAL single-precision values, BIT yes/no values as 1 and 0 (the
// statements compare with 1 and 0), DATETIME a text "yyyy-MM-dd HH:mm:ss" that
// sorts in time order and reads back as a date and time.

void setStoreVersion(Connection& db) { db.execute(QStringLiteral("pragma user_version = %1").arg(kStoreVersion)); }

namespace {
template <size_t N> QString declarations(const std::array<AddedColumn, N>& columns) {
    QString out;
    for (const AddedColumn& c : columns)
        out += QStringLiteral(", %1 %2").arg(QLatin1String(c.name), QLatin1String(c.declaration));
    return out;
}
} // namespace

QString questionIndexStatements(const QString& table) {
    return QStringLiteral("create index if not exists %1_by_type on %1(tx, zh, selnum, rightnum, bz);"
                          "create index if not exists %1_by_paper on %1(tx, th, selnum, rightnum, bz);"
                          "create index if not exists %1_by_flag on %1(havesel, tx);"
                          // The mock exam's draw reads a type's rows with their cases from this alone; it
                          // leaves havesel out so that flagging a drawn row does not rewrite it.
                          "create index if not exists %1_by_case on %1(tx, casekey)")
        .arg(checkedIdentifier(table));
}

void createScoreTables(Connection& db) {
    db.execute(
        QStringLiteral("create table regid (Tt SMALLINT, Tj SMALLINT,"
                       " MNdaixt SMALLINT, MNduoxt SMALLINT, MNpaixt SMALLINT, MNbudxt SMALLINT, MNalixt SMALLINT,"
                       " dfdaixt REAL, dfduoxt REAL, dfpaixt REAL, dfbudxt REAL, dfalixt REAL, QF REAL,"
                       " %1, MyShop TEXT, SoftName TEXT, MyTel TEXT, MyEmail TEXT, MyTx TEXT, MyQQ TEXT%2%3%5);"
                       "create table score (练习方式 TEXT, 考试科目 TEXT, 章节号 TEXT, 成绩 REAL, 订正 REAL,"
                       " 题量 SMALLINT, 已答 SMALLINT, 用时 TEXT, 交卷时间 DATETIME%4);"
                       "create index score_by_time on score(交卷时间);")
            .arg(boardColourDeclarations(), declarations(kSettingsColumnsAdded), declarations(kSubjectColumnsAdded),
                 declarations(kScoreColumnsAdded), declarations(kCaseSizeColumnsAdded)));
    setStoreVersion(db);
}

void createBankListTable(Connection& db, const QString& subjectCode) {
    db.execute(QStringLiteral("create table zhang%1 (id INTEGER, tkmc TEXT, mccolor INTEGER, kskm TEXT, tkjm TEXT,"
                              " tkname TEXT, tkfs BIT)")
                   .arg(checkedIdentifier(subjectCode)));
}

void createListTable(Connection& db) {
    db.execute(QStringLiteral("create table zhang (id INTEGER, tbn TEXT, zjh TEXT)"));
    setStoreVersion(db);
}

void createQuestionTable(Connection& db, const QString& table) {
    const QString t = checkedIdentifier(table);
    // selnum and rightnum are whole numbers kept with REAL affinity, so that the
    // pickers' filters and the practice order ("selnum/rightnum", "1/selnum",
    // "(rightnum-1)/selnum*100") divide in floating point, not in integers.
    // The pickers count by type within a chapter or a paper under a history
    // filter: the first two indexes answer those counts without reading the
    // rows. The third finds the flagged rows and the rows of a type not yet
    // drawn for a mock exam.
    db.execute(QStringLiteral("create table %1 (id INTEGER, tm TEXT, A TEXT, B TEXT, C TEXT, D TEXT, E TEXT,"
                              " da TEXT, jx TEXT, zsd TEXT, tx SMALLINT, zh INTEGER, th INTEGER,"
                              " bz BIT NOT NULL DEFAULT 0, selnum REAL NOT NULL DEFAULT 1,"
                              " rightnum REAL NOT NULL DEFAULT 1, havesel SMALLINT NOT NULL DEFAULT 0, pic BLOB%2);")
                   .arg(t, declarations(kQuestionColumnsAdded)) +
               questionIndexStatements(t));
}

} // namespace quillon
