// The source decoder and what reads a row's texts: encoding detection with its
// line numbers, look-alike mapping, the code page check, answer forms and the
// worked calculations of an explanation.
#include "bank_arith.h"
#include "bank_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace quillon;

namespace {

int physicalLines(const QByteArray& bytes) {
    int lines = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && !(i + 1 < bytes.size() && bytes[i + 1] == '\n')))
            ++lines;
    return lines;
}

void checkAnswer(const QString& text, bool judge) {
    const NormalisedAnswer a = normaliseAnswer(text, judge);
    if (!a.error.isEmpty())
        return;
    // Letters A to E, ascending, none twice.
    for (qsizetype i = 0; i < a.letters.size(); ++i)
        if (a.letters[i] < u'A' || a.letters[i] > u'E' || (i > 0 && a.letters[i - 1] >= a.letters[i]))
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int badLine = 0;
    QString reason;
    const auto decoded = decodeSource(bytes, &badLine, &reason);
    if (!decoded) {
        if (badLine < 1 || badLine > physicalLines(bytes) || reason.isEmpty())
            abort();
        return 0;
    }
    LookAlikeMapper mapper;
    const QString mapped = mapper.map(decoded->text);
    firstUnrepresentable(mapped);
    mapper.summary();
    // Answers are short; the first line stands for one.
    const QString firstLine = mapped.left(std::min<qsizetype>(mapped.size(), 64)).section(u'\n', 0, 0);
    checkAnswer(firstLine, false);
    checkAnswer(firstLine, true);
    for (const WorkedEquality& e : workedEqualities(mapped))
        if (e.text.isEmpty())
            abort();
    return 0;
}
