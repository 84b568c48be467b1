#include "core/codec.h"
#include "core/session.h"
#include "core/settings.h"

#include <QTest>

using namespace quillon;

namespace {

// Builds an encoded pair by hand from the published rule, for a byte and a chosen r.
QString pair(const QString& key, int byte, int r, int step) {
    const int x = byte ^ r;
    const int n = static_cast<int>(key.size());
    return QString(key[x % n]) + key[step * (x / n) + r];
}

} // namespace

class TestCodec : public QObject {
    Q_OBJECT

private slots:
    void roundTripsAndShape_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("Quillon 2027, A-E!");
        QTest::newRow("chinese") << QStringLiteral("经济法基础");
        QTest::newRow("punctuation") << QStringLiteral("（　）【正确答案：】，。；“引号”≤≥");
        QTest::newRow("long") << QString(QStringLiteral("支付结算法律制度的题目文字。")).repeated(40);
        QTest::newRow("line breaks") << QStringLiteral("第一行\r\n第二行");
    }
    void roundTripsAndShape() {
        QFETCH(QString, text);
        const QString key = textKey();
        const QByteArray gbk = *toCodePage936(text);
        const QString encoded = EncodeText(text, key);
        QCOMPARE(encoded.size(), 2 * gbk.size()); // a Chinese character takes four key characters
        for (qsizetype i = 0; i < encoded.size(); ++i) {
            QVERIFY(key.contains(encoded[i]));
            if (i % 2 == 1)
                QVERIFY(key.indexOf(encoded[i]) <= 57);
        }
        QCOMPARE(DecodeText(encoded, key), text);

        const QString vendor = EncodeVendorText(text, QLatin1String(kVendorAlphabet));
        QCOMPARE(vendor.size(), 2 * gbk.size());
        QCOMPARE(DecodeVendorText(vendor, QLatin1String(kVendorAlphabet)), text);
    }

    void decodesTheStoredForm() {
        // Stored texts were written by other programs with any r: decode must
        // follow the pairing rule exactly, whatever r was used.
        const QString key = textKey();
        const QString alpha = QLatin1String(kVendorAlphabet);
        const QByteArray gbk = *toCodePage936(QStringLiteral("A经"));
        QString text, vendor;
        for (int i = 0; i < gbk.size(); ++i) {
            text += pair(key, static_cast<unsigned char>(gbk[i]), (i * 3) % 10, 12);
            vendor += pair(alpha, static_cast<unsigned char>(gbk[i]), (i * 5) % 8, 8);
        }
        QCOMPARE(DecodeText(text, key), QStringLiteral("A经"));
        QCOMPARE(DecodeVendorText(vendor, alpha), QStringLiteral("A经"));
    }

    void failuresGiveEmptyText_data() {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("expected");
        const QString key = textKey();
        const QString good = pair(key, 'O', 3, 12) + pair(key, 'K', 9, 12);
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("valid") << good << QStringLiteral("OK");
        QTest::newRow("character outside the key") << good + QStringLiteral("#") + key[0] << QString();
        QTest::newRow("non-ASCII character outside the key") << good + key[0] + QStringLiteral("经") << QString();
        // Second digit 12*5 = 60 gives x = a + 5*62 > 255.
        QTest::newRow("byte above 255") << QString(key[0]) + key[60] << QString();
        // A lone lead byte of a two-byte character is not valid code page 936.
        QTest::newRow("broken character") << good + pair(key, 0xB9, 0, 12) << QString();
        // An odd length pairs the last character with the key's first: its byte is its place.
        QTest::newRow("odd length") << good + key[0x30] << QStringLiteral("OK0");
    }
    void failuresGiveEmptyText() {
        QFETCH(QString, encoded);
        QFETCH(QString, expected);
        QCOMPARE(DecodeText(encoded, textKey()), expected);
    }

    void vendorDecodingUsesItsOwnPairing() {
        const QString alpha = QLatin1String(kVendorAlphabet);
        // r = 3 under the vendor rule: 'A' (65) -> x = 66 -> digits 4 and 8*1+3 = 11.
        QCOMPARE(DecodeVendorText(QString(alpha[4]) + alpha[11], alpha), QStringLiteral("A"));
        QCOMPARE(DecodeVendorText(QStringLiteral("A!"), alpha), QString());
        QCOMPARE(DecodeVendorText(QString(alpha[0x3A]), alpha), QStringLiteral(":"));
    }

    void textOutsideTheCodePageEncodesToEmpty() {
        QCOMPARE(EncodeText(QStringLiteral("emoji \U0001F600"), textKey()), QString());
        QCOMPARE(EncodeText(QString(), textKey()), QString());
        QVERIFY(!toCodePage936(QStringLiteral("\u20A9")).has_value()); // won sign
    }

    void textKeySetting() {
        QVERIFY(isValidTextKey(textKey()));
        qputenv("QUILLON_TEXT_KEY", "tooshort");
        QVERIFY_THROWS_EXCEPTION(StoreError, textKey());
        qunsetenv("QUILLON_TEXT_KEY");
        QString reversed = textKey();
        std::reverse(reversed.begin(), reversed.end());
        qputenv("QUILLON_TEXT_KEY", reversed.toLatin1());
        QCOMPARE(textKey(), reversed);
        qunsetenv("QUILLON_TEXT_KEY");
        QVERIFY(!isValidTextKey(QString(62, QLatin1Char('a'))));
    }

    void answerLetters_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("letters");
        QTest::newRow("single") << "3"
                                << "C";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("several") << "124"
                                 << "ABD";
        QTest::newRow("all five") << "12345"
                                  << "ABCDE";
        QTest::newRow("1 restarts the letters") << "21"
                                                << "A";
        QTest::newRow("other characters add nothing") << "1x6"
                                                      << "A";
    }
    void answerLetters() {
        QFETCH(QString, code);
        QFETCH(QString, letters);
        SessionState state;
        state.correctAnswers.resize(2);
        state.correctAnswers[2] = code;
        state.currentPos = 2;
        QCOMPARE(AnswerLetters(state), QStringLiteral("  【正确答案：") + letters + QStringLiteral("】 "));
    }

    // The 考点 stands on a line of its own, labelled, never glued to the explanation.
    void explanationText_data() {
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("shown");
        const QString letters = QStringLiteral("  【正确答案：A】 ");
        QTest::newRow("with a point") << QStringLiteral("A、B、D错误。") << QStringLiteral("会计的基本职能")
                                      << letters + QStringLiteral("A、B、D错误。\n考点：会计的基本职能");
        QTest::newRow("no point") << QStringLiteral("解析。") << QString() << letters + QStringLiteral("解析。");
        QTest::newRow("a blank point") << QStringLiteral("解析。") << QStringLiteral("  ")
                                       << letters + QStringLiteral("解析。");
        QTest::newRow("no explanation: letters alone") << QString() << QStringLiteral("考点") << letters;
    }
    void explanationText() {
        QFETCH(QString, explanation);
        QFETCH(QString, point);
        QFETCH(QString, shown);
        SessionState state;
        state.correctAnswers.resize(1);
        state.correctAnswers[1] = QStringLiteral("1");
        state.currentPos = 1;
        QCOMPARE(ExplanationText(state, explanation, point), shown);
    }
};

QTEST_GUILESS_MAIN(TestCodec)
#include "test_codec.moc"
