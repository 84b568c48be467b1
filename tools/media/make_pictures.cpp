// quillon-make-pictures OUT_DIR
//
// Draws the documents that the picture questions of the shipped 经济法基础 bank
// show, and writes them as PNG files into OUT_DIR:
//   cheque.png            the front of a 转账支票
//   acceptance_bill.png   the front of a 银行承兑汇票
//   endorsements.png      the back of a bill with three endorsements
//   iit_rates.png         the 综合所得 individual income tax rate table
//   payslip.png           a January payslip with the withheld tax left open
//   contract.png          an excerpt of a labour contract with a probation clause
// Every party, bank, account and amount is made up. The questions that use
// these pictures depend on the figures drawn here: change them together.

#include "picture_documents.h"
#include "picture_drawing.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

using namespace quillon::media;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: quillon-make-pictures OUT_DIR\n", stderr);
        return 2;
    }
    // The pictures are drawn into memory only; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList families = QFontDatabase::families();
    for (const QString& family : {kSans, kSerif}) {
        if (!families.contains(family)) {
            std::fprintf(stderr, "quillon-make-pictures: font \"%s\" is not installed\n", qPrintable(family));
            return 1;
        }
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "quillon-make-pictures: cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }
    const struct {
        const char* file;
        std::function<QImage()> draw;
    } pictures[] = {
        {"cheque.png", cheque},
        {"acceptance_bill.png", acceptanceBill},
        {"endorsements.png", endorsements},
        {"iit_rates.png", iitRates},
        {"payslip.png", payslip},
        {"contract.png", contract},
    };
    for (const auto& picture : pictures) {
        const QString path = dir.filePath(QString::fromLatin1(picture.file));
        if (!picture.draw().save(path, "PNG")) {
            std::fprintf(stderr, "quillon-make-pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
