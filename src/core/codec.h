// The text codec of question texts and explanations, the vendor texts of the
// settings row, and the rendering of answer codes as option letters.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

struct SessionState;

// Text in code page 936 (GBK). nullopt when the text holds a character that
// the code page cannot represent.
std::optional<QByteArray> toCodePage936(const QString& text);
// nullopt when the bytes are not valid code page 936.
std::optional<QString> fromCodePage936(const QByteArray& bytes);

// Each code page 936 byte p of the text becomes two key characters:
// with r in 0..9 and x = p XOR r, the key digits x mod n and 12 * (x div n) + r.
// Both return empty text on any failure.
QString DecodeText(const QString& text, const QString& key);
QString EncodeText(const QString& text, const QString& key);

// The same pairing under the vendor alphabet with r in 0..7 and 8 * (x div n) + r.
QString DecodeVendorText(const QString& text, const QString& alphabet);
// Used by the bank builder, which writes the settings row of a new store.
QString EncodeVendorText(const QString& text, const QString& alphabet);

// "  【正确答案：" + letters + "】 " for the answer code at currentPos.
QString AnswerLetters(const SessionState& state);

// What the boards show after an answer: AnswerLetters, the explanation (the
// decoded `jx`) and, on a line of its own, the knowledge point labelled 考点
// ("考点：会计的基本职能"). Without an explanation, the letters alone; without a
// knowledge point, no 考点 line.
QString ExplanationText(const SessionState& state, const QString& explanation, const QString& point);

} // namespace quillon
