// The eleven colours of the answer boards and the settings columns that store them.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace quillon {

class Recordset;

// The boards' colours as 0x00BBGGRR values. Each member bears the name of the
// settings column (regid) that stores it, the first release's spelling.
struct BoardColours {
    qint32 TBcolor = 0; // option row neither chosen nor marked
    qint32 DDcolor = 0; // option marked right
    qint32 DCcolor = 0; // chosen option marked wrong
    qint32 YXcolor = 0; // option ticked or selected
    qint32 TMcolor = 0; // question panel
    qint32 FMcolor = 0; // the board itself
    qint32 ColorTz = 0; // question text
    qint32 ColorXz = 0; // option text
    qint32 ColorJz = 0; // explanation text
    qint32 ColorDz = 0; // hints: tick-box captions, time and information lines, links
    qint32 ColorSz = 0; // first-correct rate

    friend bool operator==(const BoardColours&, const BoardColours&) = default;
};

// One colour: its settings column and the member that holds it.
struct BoardColourColumn {
    const char* name;
    qint32 BoardColours::*member;
};

// Every colour in the order of the settings row; the bank tool's manifest, the
// settings table, start-up and the colour scheme screen all go by this table.
inline constexpr std::array<BoardColourColumn, 11> kBoardColourColumns{{
    {"TBcolor", &BoardColours::TBcolor},
    {"DDcolor", &BoardColours::DDcolor},
    {"DCcolor", &BoardColours::DCcolor},
    {"YXcolor", &BoardColours::YXcolor},
    {"TMcolor", &BoardColours::TMcolor},
    {"FMcolor", &BoardColours::FMcolor},
    {"ColorTz", &BoardColours::ColorTz},
    {"ColorXz", &BoardColours::ColorXz},
    {"ColorJz", &BoardColours::ColorJz},
    {"ColorDz", &BoardColours::ColorDz},
    {"ColorSz", &BoardColours::ColorSz},
}};

// "TBcolor, DDcolor, …, ColorSz": the columns for a statement's column list.
QString boardColourColumnList();
// "TBcolor INTEGER, …": the columns as the settings table declares them.
QString boardColourDeclarations();

// The colours of the current row of a settings recordset, and back into it
// (the caller updates the row).
BoardColours readBoardColours(const Recordset& rs);
void writeBoardColours(Recordset& rs, const BoardColours& colours);

} // namespace quillon
