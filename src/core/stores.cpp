#include "stores.h"

#include "session.h"
#include "settings.h"
#include "store_swap.h"
#include "upgrade.h"

#include <QFileInfo>

namespace quillon {

QString storeFolder(const SessionState& state) {
    return state.dataFolder.isEmpty() ? state.programFolder + QStringLiteral("/data") : state.dataFolder;
}
QString scoreStorePath(const SessionState& state) { return storeFolder(state) + QStringLiteral("/score.dat"); }
QString bankStorePath(const SessionState& state) { return storeFolder(state) + QStringLiteral("/test.dat"); }

namespace {
Connection::Access storeAccess = Connection::Access::ReadWrite;

// Opens a store and brings it to the current layout.
std::unique_ptr<Connection> openStore(const QString& path) {
    auto db = Connection::open(path, databasePassword(), storeAccess);
    upgradeStore(*db);
    return db;
}
} // namespace

void openStoresReadOnlyForTesting(bool readOnly) {
    storeAccess = readOnly ? Connection::Access::ReadOnly : Connection::Access::ReadWrite;
}

void OpenScoreDb(SessionState& state) {
    state.scoreDb.reset();
    // A store pair left half replaced by an interrupted build is put back first.
    recoverStorePair(QFileInfo(scoreStorePath(state)).absolutePath());
    state.scoreDb = openStore(scoreStorePath(state));
}

void OpenBankDb(SessionState& state) {
    // The session's rows belong to the old connection; they go first.
    state.sessionRs.reset();
    state.bankDb.reset();
    state.bankDb = openStore(bankStorePath(state));
}

void OpenSettingsRow(SessionState& state) {
    if (!state.scoreDb)
        throw StoreError(QStringLiteral("成绩数据文件没有打开，无法读取设置。"));
    state.settingsRs.reset();
    state.settingsRs = state.scoreDb->openRecordset(QStringLiteral("select * from regid order by rowid"),
                                                    CursorType::Keyset, LockType::Pessimistic);
    if (state.settingsRs->eof()) {
        state.settingsRs.reset();
        throw StoreError(QStringLiteral("成绩数据文件“%1”中没有设置记录。请用备份替换它，或与开发者联系。")
                             .arg(scoreStorePath(state)));
    }
    state.settingsRs->moveFirst();
}

void OpenSubjectSettingsRow(SessionState& state) {
    if (!state.scoreDb)
        throw StoreError(QStringLiteral("成绩数据文件没有打开，无法读取设置。"));
    Connection& db = *state.scoreDb;
    if (db.scalar(QStringLiteral("select count(*) from regid where kmdm is not null and kmdm<>''")) == 0) {
        OpenSettingsRow(state);
        return;
    }
    state.settingsRs.reset();
    state.settingsRs = db.openRecordset(QStringLiteral("select * from regid where kmdm=? order by rowid"),
                                        CursorType::Keyset, LockType::Pessimistic, {state.subjectCode});
    if (state.settingsRs->eof()) {
        state.settingsRs.reset();
        throw StoreError(
            QStringLiteral("成绩数据文件“%1”中没有科目“%2”的考试设置。请用备份替换它，或与开发者联系。")
                .arg(scoreStorePath(state), state.subjectName.isEmpty() ? state.subjectCode : state.subjectName));
    }
    state.settingsRs->moveFirst();
}

void CloseSettingsRow(SessionState& state) {
    if (state.settingsRs)
        state.settingsRs->close();
    state.settingsRs.reset();
}

void CloseScoreDb(SessionState& state) {
    CloseSettingsRow(state);
    state.scoreDb.reset();
}

ScoreDbScope::ScoreDbScope(SessionState& state) : state_(state) { OpenScoreDb(state_); }

ScoreDbScope::~ScoreDbScope() {
    // Closing writes only a settings row left with unsaved edits; a failure
    // there must not escape a destructor, and the connection goes either way.
    try {
        CloseScoreDb(state_);
    } catch (const StoreError&) {
        state_.settingsRs.reset();
        state_.scoreDb.reset();
    }
}

void CloseBankDb(SessionState& state) {
    if (state.sessionRs)
        state.sessionRs->close();
    state.sessionRs.reset();
    state.bankDb.reset();
}

} // namespace quillon
