#include "board_colours.h"

#include "store.h"

#include <QStringList>

namespace quillon {

namespace {

QString joined(const QString& suffix) {
    QStringList parts;
    for (const BoardColourColumn& c : kBoardColourColumns)
        parts << QLatin1String(c.name) + suffix;
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString boardColourColumnList() { return joined(QString()); }

QString boardColourDeclarations() { return joined(QStringLiteral(" INTEGER")); }

BoardColours readBoardColours(const Recordset& rs) {
    BoardColours out;
    for (const BoardColourColumn& c : kBoardColourColumns)
        out.*c.member = static_cast<qint32>(rs.value(QLatin1String(c.name)).toLongLong());
    return out;
}

void writeBoardColours(Recordset& rs, const BoardColours& colours) {
    for (const BoardColourColumn& c : kBoardColourColumns)
        rs.setValue(QLatin1String(c.name), colours.*c.member);
}

} // namespace quillon
