// The boards' calculator: decimal results exact to 12 digits, the order of
// operations of a desk calculator, %, √, ±, memory, backspace and clearing.
#include "core/calculator.h"

#include <QtTest>

using namespace quillon;

namespace {

// Presses the keys of a line such as "12.5 + 3 % =": numbers are typed digit
// by digit; "neg" is ±, "sqrt" √, "bs" backspace.
QString run(const QString& line, Calculator& calc) {
    static const QHash<QString, CalcKey> named = {{QStringLiteral("+"), CalcKey::Add},
                                                  {QStringLiteral("-"), CalcKey::Subtract},
                                                  {QStringLiteral("*"), CalcKey::Multiply},
                                                  {QStringLiteral("/"), CalcKey::Divide},
                                                  {QStringLiteral("="), CalcKey::Equals},
                                                  {QStringLiteral("%"), CalcKey::Percent},
                                                  {QStringLiteral("sqrt"), CalcKey::SquareRoot},
                                                  {QStringLiteral("neg"), CalcKey::Negate},
                                                  {QStringLiteral("bs"), CalcKey::Backspace},
                                                  {QStringLiteral("C"), CalcKey::Clear},
                                                  {QStringLiteral("CE"), CalcKey::ClearEntry},
                                                  {QStringLiteral("MC"), CalcKey::MemoryClear},
                                                  {QStringLiteral("MR"), CalcKey::MemoryRecall},
                                                  {QStringLiteral("M+"), CalcKey::MemoryAdd},
                                                  {QStringLiteral("M-"), CalcKey::MemorySubtract}};
    for (const QString& token : line.split(u' ', Qt::SkipEmptyParts)) {
        if (named.contains(token)) {
            calc.press(named[token]);
            continue;
        }
        for (const QChar c : token) {
            if (c == u'.')
                calc.press(CalcKey::Point);
            else if (c.isDigit())
                calc.press(static_cast<CalcKey>(static_cast<int>(CalcKey::Digit0) + c.digitValue()));
            else
                qFatal("unknown key in test line");
        }
    }
    return calc.display();
}

} // namespace

class TestCalculator : public QObject {
    Q_OBJECT
private slots:
    void keys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // Decimal, not binary: none of these is what a double gives.
        QTest::newRow("tenths add up") << "0.1 + 0.2 ="
                                       << "0.3";
        QTest::newRow("money subtracts") << "1.1 - 1 ="
                                         << "0.1";
        QTest::newRow("cents multiply") << "1.15 * 100 ="
                                        << "115";
        QTest::newRow("tax rate") << "4.35 * 100 ="
                                  << "435";
        QTest::newRow("thirds to 12 digits") << "1 / 3 ="
                                             << "0.333333333333";
        QTest::newRow("two thirds round up") << "2 / 3 ="
                                             << "0.666666666667";
        QTest::newRow("half away from zero") << "246913578025 / 2 ="
                                             << "123456789013";
        QTest::newRow("negative half away") << "246913578025 neg / 2 ="
                                            << "-123456789013";
        QTest::newRow("round at the 12th digit") << "1000000 / 7 ="
                                                 << "142857.142857";
        QTest::newRow("negative rounds away") << "2 neg / 3 ="
                                              << "-0.666666666667";
        QTest::newRow("no trailing zeros") << "2.50 * 2 ="
                                           << "5";
        QTest::newRow("small result") << "1 / 400000 ="
                                      << "0.0000025";
        QTest::newRow("divisor with places") << "1 / 0.00000000003 ="
                                             << "33333333333.3";
        QTest::newRow("typing stops at 12 digits") << "0.0000000000031"
                                                   << "0.00000000000";
        // Each operation works as its key is pressed.
        QTest::newRow("left to right") << "2 + 3 * 4 ="
                                       << "20";
        QTest::newRow("running total shows") << "2 + 3 *"
                                             << "5";
        QTest::newRow("operator replaced") << "6 + * 2 ="
                                           << "12";
        QTest::newRow("second operand repeats") << "5 + ="
                                                << "10";
        QTest::newRow("new number after result") << "2 + 3 = 7"
                                                 << "7";
        QTest::newRow("result goes on") << "2 + 3 = * 2 ="
                                        << "10";
        // %: a share of the first number for + and −, the hundredth part otherwise.
        QTest::newRow("add a percentage") << "200 + 10 % ="
                                          << "220";
        QTest::newRow("take a percentage off") << "200 - 15 % ="
                                               << "170";
        QTest::newRow("percent of a product") << "50 * 10 % ="
                                              << "5";
        QTest::newRow("divide by a percentage") << "30 / 60 % ="
                                                << "50";
        QTest::newRow("percent alone") << "13 %"
                                       << "0.13";
        QTest::newRow("percent then operator") << "200 + 10 % + 1 ="
                                               << "221";
        // √ and ±.
        QTest::newRow("root of two") << "2 sqrt"
                                     << "1.41421356237";
        QTest::newRow("exact root") << "1.44 sqrt"
                                    << "1.2";
        QTest::newRow("root of a small number") << "0.0004 sqrt"
                                                << "0.02";
        QTest::newRow("root inside a sum") << "1 + 9 sqrt ="
                                           << "4";
        QTest::newRow("root of a negative") << "4 neg sqrt"
                                            << "无效输入";
        QTest::newRow("negate while typing") << "12 neg"
                                             << "-12";
        QTest::newRow("negate twice") << "12 neg neg"
                                      << "12";
        QTest::newRow("negate a result") << "2 + 3 = neg"
                                         << "-5";
        // Typing and clearing.
        QTest::newRow("12 digits at most") << "1234567890123"
                                           << "123456789012";
        QTest::newRow("one point") << "1.2.3"
                                   << "1.23";
        QTest::newRow("point first") << ". 5"
                                     << "0.5";
        QTest::newRow("leading zero replaced") << "0 0 7"
                                               << "7";
        QTest::newRow("backspace") << "123 bs"
                                   << "12";
        QTest::newRow("backspace to zero") << "7 bs"
                                           << "0";
        QTest::newRow("backspace leaves a result") << "2 + 3 = bs"
                                                   << "5";
        QTest::newRow("clear entry keeps the sum") << "5 + 3 CE 4 ="
                                                   << "9";
        QTest::newRow("clear") << "5 + 3 C"
                               << "0";
        QTest::newRow("clear then a sum") << "5 + 3 C 1 + 1 ="
                                          << "2";
        // Errors, and the keys that end them.
        QTest::newRow("divide by zero") << "5 / 0 ="
                                        << "除数不能为零";
        QTest::newRow("error takes no digit") << "5 / 0 = 7"
                                              << "除数不能为零";
        QTest::newRow("clear ends an error") << "5 / 0 = C 7"
                                             << "7";
        QTest::newRow("overflow") << "999999999999 * 10 ="
                                  << "溢出";
        QTest::newRow("overflow by rounding") << "999999999999 + 0.5 ="
                                              << "溢出";
        QTest::newRow("largest number") << "999999999998 + 1 ="
                                        << "999999999999";
        QTest::newRow("largest quotient") << "1 / 0.00000000001 ="
                                          << "100000000000";
        QTest::newRow("too large a quotient") << "10 / 0.00000000001 ="
                                              << "溢出";
        // Memory.
        QTest::newRow("memory adds") << "5 M+ 3 M+ MR"
                                     << "8";
        QTest::newRow("memory subtracts") << "5 M+ 2 M- C MR"
                                          << "3";
        QTest::newRow("memory recall in a sum") << "10 M+ C 2 * MR ="
                                                << "20";
        QTest::newRow("memory clear") << "5 M+ MC MR"
                                      << "0";
        QTest::newRow("memory keeps decimals") << "0.1 M+ 0.2 M+ MR"
                                               << "0.3";
    }
    void keys() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        Calculator calc;
        QCOMPARE(run(keys, calc), shown);
    }

    void memoryIsShownAndSurvivesClear() {
        Calculator calc;
        QVERIFY(!calc.hasMemory());
        run(QStringLiteral("5 M+ C"), calc);
        QVERIFY(calc.hasMemory());
        run(QStringLiteral("MC"), calc);
        QVERIFY(!calc.hasMemory());
    }
};

QTEST_GUILESS_MAIN(TestCalculator)
#include "test_calculator.moc"
