// Opening and closing the two stores and the settings row held in SessionState.
#pragma once

#include <QString>

namespace quillon {

struct SessionState;

// The learner's stores: in the data folder, or in data/ below the program folder
// when no data folder is set.
QString storeFolder(const SessionState& state);
QString scoreStorePath(const SessionState& state); // <store folder>/score.dat
QString bankStorePath(const SessionState& state);  // <store folder>/test.dat

// Each open replaces the connection held before and brings a store of an
// earlier release up to date (see upgradeStore). Failures throw StoreError
// with a message naming the file; nothing is written to a store that did not open.
void OpenScoreDb(SessionState& state);
void OpenBankDb(SessionState& state);
// The first row of regid, updatable (keyset cursor, pessimistic lock): the
// shared colours and vendor texts.
void OpenSettingsRow(SessionState& state);
// The settings row of the current subject (regid.kmdm = subjectCode),
// updatable, into settingsRs: its exam settings. A store whose rows name no
// subject uses its first row. Throws StoreError when the subject has no row.
void OpenSubjectSettingsRow(SessionState& state);
void CloseSettingsRow(SessionState& state);
void CloseScoreDb(SessionState& state);
void CloseBankDb(SessionState& state);

// The score store open for one scope, for reading: opened by the constructor,
// closed when the scope ends, whether it ends normally or by an exception.
class ScoreDbScope {
public:
    explicit ScoreDbScope(SessionState& state);
    ~ScoreDbScope();
    ScoreDbScope(const ScoreDbScope&) = delete;
    ScoreDbScope& operator=(const ScoreDbScope&) = delete;

private:
    SessionState& state_;
};

// Tests only: later opens connect read-only, as to a write-protected disk.
void openStoresReadOnlyForTesting(bool readOnly);

} // namespace quillon
