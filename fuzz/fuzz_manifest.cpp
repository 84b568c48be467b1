// The manifest reader: any JSON reads without harm, and a manifest read
// without problems, written in its fixed layout and read again, gives the same
// layout and no problem.
#include "bank_manifest.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

using namespace quillon;

namespace {

BankSource read(const QByteArray& json, QList<BankProblem>& problems) {
    BankSource src;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject()) {
        problems << BankProblem{};
        return src;
    }
    QList<bool> csvReady;
    readManifest(doc.object(), src, problems, csvReady);
    return src;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QList<BankProblem> problems;
    const BankSource src =
        read(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), problems);
    if (!problems.isEmpty())
        return 0;
    const QByteArray written = manifestJson(src);
    QList<BankProblem> again;
    const BankSource reread = read(written, again);
    if (!again.isEmpty() || manifestJson(reread) != written)
        abort();
    return 0;
}
