#include "startup.h"

#include "codec.h"
#include "score_book.h"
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

void ApplySubjectChoice(SessionState& state, const QString& code) {
    if (state.subjects.isEmpty())
        return;
    const SubjectEntry* chosen = &state.subjects.front();
    for (const SubjectEntry& subject : state.subjects)
        if (subject.code == code)
            chosen = &subject;
    state.subjectCode = chosen->code;
    state.subjectName = chosen->name;
}

namespace {

struct ExamTimes {
    int minutes = 0;
    int submitAfter = 0;
};

// The exam times of the current subject of `read`, whose score store is open.
ExamTimes readExamTimes(SessionState& read) {
    OpenSubjectSettingsRow(read);
    const ExamTimes times{read.settingsRs->value(QStringLiteral("Tt")).toInt(),
                          read.settingsRs->value(QStringLiteral("Tj")).toInt()};
    CloseSettingsRow(read);
    return times;
}

SessionState storesOf(const SessionState& state) {
    SessionState read;
    read.programFolder = state.programFolder;
    read.dataFolder = state.dataFolder;
    return read;
}

} // namespace

void SelectSubject(SessionState& state, const QString& code) {
    SessionState read = storesOf(state);
    read.subjects = state.subjects;
    read.subjectCode = state.subjectCode;
    read.subjectName = state.subjectName;
    ApplySubjectChoice(read, code);
    OpenScoreDb(read);
    ScoreBook(*read.scoreDb).chooseSubject(read.subjectCode);
    const ExamTimes times = readExamTimes(read);
    CloseScoreDb(read);
    state.subjectCode = read.subjectCode;
    state.subjectName = read.subjectName;
    state.examMinutes = times.minutes;
    state.submitAfterMinutes = times.submitAfter;
}

void LoadStartupSettings(SessionState& state) {
    SessionState read = storesOf(state);
    OpenScoreDb(read);
    OpenSettingsRow(read);
    Recordset& rs = *read.settingsRs;
    auto vendor = [&](const char* name) {
        return DecodeVendorText(rs.value(QString::fromLatin1(name)).toString(), QString::fromLatin1(kVendorAlphabet));
    };
    const BoardColours colours = readBoardColours(rs);
    const QString shop = vendor("MyShop");
    const QString product = vendor("SoftName");
    const QString studio = vendor("MyTel");
    const QString author = vendor("MyEmail");
    const QString contact = vendor("MyTx");
    const QString space = vendor("MyQQ");
    CloseSettingsRow(read);
    ScoreBook book(*read.scoreDb);
    read.subjects = book.subjects();
    ApplyProductText(read, product);
    ApplySubjectChoice(read, book.chosenSubject());
    const ExamTimes times = readExamTimes(read);
    CloseScoreDb(read);

    state.examMinutes = times.minutes;
    state.submitAfterMinutes = times.submitAfter;
    state.colours = colours;
    state.shopUrl = shop;
    state.authorLine = author;
    state.contactUrl = contact;
    state.spaceUrl = space;
    state.productParts = read.productParts;
    state.subjects = read.subjects;
    state.subjectCode = read.subjectCode;
    state.subjectName = read.subjectName;
    ApplyStudioText(state, studio);
}

} // namespace quillon
