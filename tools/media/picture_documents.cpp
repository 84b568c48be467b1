#include "picture_documents.h"

#include "picture_drawing.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillon::media {

namespace {

// The 出票人签章 box with the drawer's reserved seals (财务专用章 and the legal
// representative's name seal).
void drawerSeals(QPainter& p, const QColor& ink, const QRectF& sealBox) {
    p.save();
    p.setPen(QPen(ink, 0.8, Qt::DotLine));
    p.drawRect(sealBox);
    p.restore();
    put(p, QRectF(sealBox.x() + 4, sealBox.y() + 2, 80, 18), QStringLiteral("出票人签章"), sans(12), ink,
        Qt::AlignLeft | Qt::AlignTop);
    roundSeal(p, QPointF(sealBox.x() + 120, sealBox.center().y() + 4), 34, QStringLiteral("甲公司"),
              QStringLiteral("财务专用章"));
    squareSeal(p, QPointF(sealBox.x() + 205, sealBox.center().y() + 4), 40, QStringLiteral("张某之印"));
}

// The stub (存根) on the left, kept by the drawer, and the perforation
// between it and the cheque, whose left edge is at x = stubR.
void chequeStub(QPainter& p, const QColor& ink, double stubR) {
    put(p, QRectF(16, 16, stubR - 24, 24), QStringLiteral("某商业银行"), sans(13), ink, Qt::AlignCenter);
    put(p, QRectF(16, 38, stubR - 24, 26), QStringLiteral("转账支票存根"), sans(16, true), ink, Qt::AlignCenter);
    put(p, QRectF(16, 66, stubR - 24, 20), QStringLiteral("支票号码 00417258"), sans(12), ink, Qt::AlignCenter);
    line(p, 20, 92, stubR - 12, 92, ink, 0.8);
    put(p, QRectF(20, 96, stubR - 30, 20), QStringLiteral("附加信息"), sans(12), ink);
    line(p, 20, 148, stubR - 12, 148, ink, 0.8);
    const struct {
        const char16_t* label;
        const char16_t* value;
    } stubRows[] = {
        {u"出票日期", u"2026年2月15日"},
        {u"收款人：", u"乙公司"},
        {u"金　额：", u"¥35,000.00"},
        {u"用　途：", u"货款"},
    };
    double y = 154;
    for (const auto& row : stubRows) {
        put(p, QRectF(20, y, 64, 26), QString::fromUtf16(row.label), sans(12), ink);
        put(p, QRectF(84, y, stubR - 92, 26), QString::fromUtf16(row.value), serif(13, true), kBlack);
        line(p, 20, y + 27, stubR - 12, y + 27, ink, 0.6);
        y += 34;
    }
    put(p, QRectF(20, 316, stubR - 30, 24), QStringLiteral("单位主管　　会计"), sans(12), ink);

    // Perforation between stub and cheque.
    p.save();
    p.setPen(QPen(ink, 1.0, Qt::DashLine));
    p.drawLine(QPointF(stubR, 8), QPointF(stubR, 352));
    p.restore();
}

} // namespace

// ---------------------------------------------------------------------------
// 转账支票 (front): 甲公司 pays 乙公司 ¥35,000.00 for goods, drawn 2026-02-15.
QImage cheque() {
    const QColor paper(0xee, 0xf6, 0xf1);
    const QColor ink(0x1f, 0x6b, 0x5a);
    QImage img = blank(800, 360, paper);
    QPainter p(&img);
    begin(p);

    frame(p, QRectF(8, 8, 784, 344), ink, 1.4);

    const double stubR = 190;
    chequeStub(p, ink, stubR);

    // The cheque itself.
    const double L = stubR + 40; // left edge of the form body
    const double R = 780;
    vertical(p, stubR + 20, 70, 22, QStringLiteral("本支票付款期限十天"), sans(13), ink);

    put(p, QRectF(L, 14, R - L, 30), QStringLiteral("某商业银行　转账支票"), sans(22, true), ink, Qt::AlignCenter);
    put(p, QRectF(R - 160, 16, 160, 22), QStringLiteral("№ 00417258"), serif(14), ink,
        Qt::AlignRight | Qt::AlignVCenter);

    // 出票日期 and 付款行名称
    put(p, QRectF(L, 52, 104, 26), QStringLiteral("出票日期（大写）"), sans(12), ink);
    datePrinted(p, QPointF(L + 104, 52), 26,
                {QStringLiteral("贰零贰陆"), QStringLiteral("零贰"), QStringLiteral("壹拾伍")}, ink);
    put(p, QRectF(L + 340, 52, 80, 26), QStringLiteral("付款行名称："), sans(12), ink);
    put(p, QRectF(L + 414, 52, R - L - 414, 26), QStringLiteral("某商业银行城东支行"), serif(14, true), kBlack);

    const double top = 84;
    frame(p, QRectF(L, top, R - L, 250), ink, 1.2);
    const double rowH = 34;
    // Row 1: 收款人 | 出票人账号
    put(p, QRectF(L + 8, top, 60, rowH), QStringLiteral("收款人："), sans(13), ink);
    put(p, QRectF(L + 70, top, 220, rowH), QStringLiteral("乙公司"), serif(15, true), kBlack);
    line(p, L + 300, top, L + 300, top + rowH, ink);
    put(p, QRectF(L + 308, top, 84, rowH), QStringLiteral("出票人账号："), sans(13), ink);
    put(p, QRectF(L + 390, top, R - L - 396, rowH), QStringLiteral("6201 0001 2345 6789"), serif(14, true), kBlack);
    line(p, L, top + rowH, R, top + rowH, ink);

    // Row 2: amount in words and in figures
    const double r2 = top + rowH;
    const double amountH = 48;
    put(p, QRectF(L + 8, r2, 60, amountH), QStringLiteral("人民币\n（大写）"), sans(12), ink, Qt::AlignCenter);
    line(p, L + 70, r2, L + 70, r2 + amountH, ink);
    put(p, QRectF(L + 80, r2, 200, amountH), QStringLiteral("叁万伍仟元整"), serif(18, true), kBlack);
    amountGrid(p, QRectF(R - 264, r2, 264, amountH), QStringLiteral("¥3500000"), ink);
    line(p, L, r2 + amountH, R, r2 + amountH, ink);

    // Rows 3–5: 用途, the payment instruction, the drawer's seal; 密码 on the right
    const double r3 = r2 + amountH;
    put(p, QRectF(L + 8, r3, 40, rowH), QStringLiteral("用途"), sans(13), ink);
    put(p, QRectF(L + 56, r3, 200, rowH), QStringLiteral("货款"), serif(15, true), kBlack);
    line(p, L + 8, r3 + rowH - 6, L + 260, r3 + rowH - 6, ink, 0.6);
    put(p, QRectF(L + 290, r3, 40, rowH), QStringLiteral("密码"), sans(13), ink);
    line(p, L + 330, r3 + rowH - 6, R - 10, r3 + rowH - 6, ink, 0.6);
    put(p, QRectF(L + 8, r3 + rowH, 260, 22), QStringLiteral("上列款项请从"), sans(13), ink);
    put(p, QRectF(L + 8, r3 + rowH + 22, 260, 22), QStringLiteral("我账户内支付"), sans(13), ink);
    put(p, QRectF(L + 290, r3 + rowH, 40, 22), QStringLiteral("行号"), sans(13), ink);
    line(p, L + 330, r3 + rowH + 18, R - 10, r3 + rowH + 18, ink, 0.6);

    // 出票人签章 box with the drawer's reserved seals
    const QRectF sealBox(L + 8, r3 + rowH + 48, 262, 252 + top - (r3 + rowH + 48) - 4);
    drawerSeals(p, ink, sealBox);

    put(p, QRectF(L + 300, top + 250 - 28, R - L - 310, 24), QStringLiteral("复核　　　　　　记账"), sans(13), ink,
        Qt::AlignRight | Qt::AlignVCenter);
    put(p, QRectF(L + 300, r3 + rowH + 40, R - L - 310, 60),
        QStringLiteral("（出票人签章为预留银行签章：\n甲公司财务专用章加法定代表人\n张某名章）"), sans(11), ink,
        Qt::AlignLeft | Qt::AlignTop);
    return img;
}

namespace {

// The grid of the parties block of a bill: its left and right edges, the
// divider between drawer and payee, its top and the height of a row.
struct PartiesGrid {
    double L, R, M, top, rowH;
};

// The bill's parties: the drawer on the left, the payee on the right, three rows each.
void billParties(QPainter& p, const QColor& ink, const PartiesGrid& g) {
    const double L = g.L, R = g.R, M = g.M, top = g.top, rowH = g.rowH;
    const QStringList leftLabels = {QStringLiteral("出票人全称"), QStringLiteral("出票人账号"),
                                    QStringLiteral("付款行全称")};
    const QStringList leftValues = {QStringLiteral("甲公司"), QStringLiteral("6201 0001 2345 6789"),
                                    QStringLiteral("某商业银行城东支行")};
    const QStringList rightLabels = {QStringLiteral("全　称"), QStringLiteral("账　号"), QStringLiteral("开户银行")};
    const QStringList rightValues = {QStringLiteral("乙公司"), QStringLiteral("6208 0002 9876 5432"),
                                     QStringLiteral("某商业银行河西支行")};
    for (int i = 0; i < 3; ++i) {
        const double y = top + rowH * i;
        put(p, QRectF(L + 6, y, 84, rowH), leftLabels[i], sans(13), ink);
        line(p, L + 92, y, L + 92, y + rowH, ink);
        put(p, QRectF(L + 100, y, M - L - 106, rowH), leftValues[i], serif(15, true), kBlack);
        put(p, QRectF(M + 40, y, 70, rowH), rightLabels[i], sans(13), ink, Qt::AlignCenter);
        line(p, M + 110, y, M + 110, y + rowH, ink);
        put(p, QRectF(M + 118, y, R - M - 124, rowH), rightValues[i], serif(15, true), kBlack);
        if (i < 2) {
            line(p, L, y + rowH, M, y + rowH, ink, 0.8);
            line(p, M + 40, y + rowH, R, y + rowH, ink, 0.8);
        }
    }
    line(p, M, top, M, top + rowH * 3, ink);
    line(p, M + 40, top, M + 40, top + rowH * 3, ink);
    vertical(p, M + 20, top + 12, 24, QStringLiteral("收款人"), sans(13), ink);
    line(p, L, top + rowH * 3, R, top + rowH * 3, ink);
}

} // namespace

// ---------------------------------------------------------------------------
// 银行承兑汇票 (front): 甲公司 draws on its bank to pay 乙公司 ¥200,000.00,
// drawn and accepted 2026-01-10, due 2026-07-10.
QImage acceptanceBill() {
    const QColor paper(0xfb, 0xf2, 0xee);
    const QColor ink(0xa0, 0x32, 0x2e);
    QImage img = blank(800, 500, paper);
    QPainter p(&img);
    begin(p);

    frame(p, QRectF(8, 8, 784, 484), ink, 1.4);
    put(p, QRectF(8, 14, 784, 34), QStringLiteral("银行承兑汇票"), sans(24, true), ink, Qt::AlignCenter);
    line(p, 320, 48, 480, 48, ink, 1.0);
    line(p, 320, 51, 480, 51, ink, 1.0);
    put(p, QRectF(600, 18, 180, 22), QStringLiteral("№ 10400051 26011003"), serif(13), ink,
        Qt::AlignRight | Qt::AlignVCenter);

    put(p, QRectF(206, 56, 104, 26), QStringLiteral("出票日期（大写）"), sans(12), ink);
    datePrinted(p, QPointF(310, 56), 26, {QStringLiteral("贰零贰陆"), QStringLiteral("零壹"), QStringLiteral("零壹拾")},
                ink);

    const double L = 20;
    const double R = 780;
    const double M = 400; // middle divider of the parties block
    const double top = 88;
    const double rowH = 32;
    frame(p, QRectF(L, top, R - L, 392), ink, 1.2);

    billParties(p, ink, {L, R, M, top, rowH});

    // 出票金额
    const double a = top + rowH * 3;
    const double amountH = 46;
    put(p, QRectF(L + 6, a, 84, amountH), QStringLiteral("出票金额"), sans(13), ink);
    line(p, L + 92, a, L + 92, a + amountH, ink);
    put(p, QRectF(L + 100, a, 100, amountH), QStringLiteral("人民币\n（大写）"), sans(12), ink, Qt::AlignCenter);
    put(p, QRectF(L + 200, a, 240, amountH), QStringLiteral("贰拾万元整"), serif(19, true), kBlack);
    amountGrid(p, QRectF(R - 290, a, 290, amountH), QStringLiteral("¥20000000"), ink);
    line(p, L, a + amountH, R, a + amountH, ink);

    // 汇票到期日 | 付款行 行号 / 地址
    const double d = a + amountH;
    put(p, QRectF(L + 6, d, 84, rowH * 2), QStringLiteral("汇票到期日\n（大写）"), sans(13), ink, Qt::AlignCenter);
    line(p, L + 92, d, L + 92, d + rowH * 2, ink);
    put(p, QRectF(L + 100, d, 300, rowH * 2), QStringLiteral("贰零贰陆年柒月零壹拾日"), serif(15, true), kBlack);
    line(p, M + 40, d, M + 40, d + rowH * 2, ink);
    vertical(p, M + 60, d + 5, 18, QStringLiteral("付款行"), sans(13), ink);
    line(p, M + 80, d, M + 80, d + rowH * 2, ink);
    put(p, QRectF(M + 88, d, 50, rowH), QStringLiteral("行号"), sans(13), ink);
    put(p, QRectF(M + 140, d, R - M - 146, rowH), QStringLiteral("999900001234"), serif(14, true), kBlack);
    line(p, M + 80, d + rowH, R, d + rowH, ink, 0.8);
    put(p, QRectF(M + 88, d + rowH, 50, rowH), QStringLiteral("地址"), sans(13), ink);
    put(p, QRectF(M + 140, d + rowH, R - M - 146, rowH), QStringLiteral("某市城东路1号"), serif(14, true), kBlack);
    line(p, L, d + rowH * 2, R, d + rowH * 2, ink);

    // 承兑协议编号 | 密押
    const double c = d + rowH * 2;
    put(p, QRectF(L + 6, c, 100, rowH), QStringLiteral("承兑协议编号"), sans(13), ink);
    line(p, L + 106, c, L + 106, c + rowH, ink);
    put(p, QRectF(L + 114, c, 260, rowH), QStringLiteral("CD-2026-0018"), serif(14, true), kBlack);
    line(p, M + 40, c, M + 40, c + rowH, ink);
    put(p, QRectF(M + 48, c, 60, rowH), QStringLiteral("密押"), sans(13), ink);
    line(p, L, c + rowH, R, c + rowH, ink);

    // Drawer's request and the bank's acceptance
    const double s = c + rowH;
    const double bottom = top + 392;
    line(p, M, s, M, bottom, ink);
    put(p, QRectF(L + 10, s + 6, M - L - 20, 22), QStringLiteral("本汇票请你行承兑，到期无条件付款。"), sans(13), ink);
    roundSeal(p, QPointF(L + 110, s + 68), 30, QStringLiteral("甲公司"), QStringLiteral("财务专用章"));
    squareSeal(p, QPointF(L + 190, s + 68), 36, QStringLiteral("张某之印"));
    put(p, QRectF(L + 230, bottom - 30, M - L - 240, 24), QStringLiteral("出票人签章"), sans(13), ink,
        Qt::AlignRight | Qt::AlignVCenter);

    put(p, QRectF(M + 10, s + 6, R - M - 20, 22), QStringLiteral("本汇票已经承兑，到期日由本行付款。"), sans(13), ink);
    roundSeal(p, QPointF(M + 90, s + 72), 42, QStringLiteral("某商业银行城东支行"), QStringLiteral("汇票专用章"));
    put(p, QRectF(M + 150, s + 46, 120, 24), QStringLiteral("承兑行签章"), sans(13), ink);
    put(p, QRectF(M + 150, s + 74, 230, 24), QStringLiteral("承兑日期　2026年1月10日"), sans(13), ink);
    put(p, QRectF(M + 10, bottom - 30, R - M - 20, 24), QStringLiteral("备注：　　　　复核　　　记账"), sans(13), ink,
        Qt::AlignRight | Qt::AlignVCenter);
    return img;
}

// ---------------------------------------------------------------------------
// The back of a bill payable to 乙公司: 乙 → 丙 → 丁 → 戊, where 丙公司, the
// second endorser, wrote 不得转让 when endorsing to 丁公司.
QImage endorsements() {
    const QColor paper(0xfb, 0xf8, 0xf1);
    const QColor ink(0x6b, 0x4a, 0x2b);
    QImage img = blank(800, 380, paper);
    QPainter p(&img);
    begin(p);

    put(p, QRectF(20, 10, 760, 26), QStringLiteral("汇票背面（收款人：乙公司）"), sans(15, true), ink, Qt::AlignCenter);
    const double L = 20;
    const double top = 44;
    const double colW = 236;
    const double H = 320;
    frame(p, QRectF(L, top, colW * 3 + 52, H), ink, 1.2);
    // Space for an attached slip (粘单) on the right edge.
    line(p, L + colW * 3, top, L + colW * 3, top + H, ink);
    vertical(p, L + colW * 3 + 26, top + 90, 30, QStringLiteral("粘单处"), sans(14), ink);

    struct Endorsement {
        QString endorsee;
        QString endorser;
        QString date;
        bool notTransferable;
    };
    const Endorsement rows[] = {
        {QStringLiteral("丙公司"), QStringLiteral("乙公司"), QStringLiteral("2026年2月10日"), false},
        {QStringLiteral("丁公司"), QStringLiteral("丙公司"), QStringLiteral("2026年3月5日"), true},
        {QStringLiteral("戊公司"), QStringLiteral("丁公司"), QStringLiteral("2026年3月20日"), false},
    };
    const QString persons[] = {QStringLiteral("李某之印"), QStringLiteral("王某之印"), QStringLiteral("赵某之印")};
    for (int i = 0; i < 3; ++i) {
        const double x = L + colW * i;
        if (i > 0)
            line(p, x, top, x, top + H, ink);
        const Endorsement& e = rows[i];
        put(p, QRectF(x + 10, top + 8, 70, 28), QStringLiteral("被背书人"), sans(14), ink);
        put(p, QRectF(x + 80, top + 8, colW - 90, 28), e.endorsee, serif(17, true), kBlack);
        line(p, x + 80, top + 36, x + colW - 12, top + 36, ink, 0.8);
        line(p, x, top + 46, x + colW, top + 46, ink, 0.8);

        if (e.notTransferable) {
            p.save();
            p.translate(x + colW / 2, top + 92);
            p.rotate(-4);
            put(p, QRectF(-90, -22, 180, 44), QStringLiteral("不得转让"), serif(26, true), kPenBlue, Qt::AlignCenter);
            p.restore();
        }
        roundSeal(p, QPointF(x + 80, top + 170), 36, e.endorser, QStringLiteral("财务专用章"));
        squareSeal(p, QPointF(x + 170, top + 170), 40, persons[i]);

        put(p, QRectF(x + 10, top + H - 82, colW - 20, 26), QStringLiteral("背书人签章"), sans(14), ink,
            Qt::AlignRight | Qt::AlignVCenter);
        put(p, QRectF(x + 10, top + H - 48, colW - 20, 30), e.date, serif(15, true), kBlack,
            Qt::AlignRight | Qt::AlignVCenter);
    }
    return img;
}

// ---------------------------------------------------------------------------
// 个人所得税税率表（综合所得适用）with the quick deductions.
QImage iitRates() {
    const QColor paper(0xff, 0xff, 0xff);
    const QColor ink(0x22, 0x33, 0x44);
    const QColor head(0xe8, 0xee, 0xf4);
    QImage img = blank(720, 432, paper);
    QPainter p(&img);
    begin(p);

    put(p, QRectF(0, 12, 720, 32), QStringLiteral("个人所得税税率表"), sans(22, true), ink, Qt::AlignCenter);
    put(p, QRectF(0, 44, 720, 24), QStringLiteral("（综合所得适用）"), sans(15), ink, Qt::AlignCenter);

    const double L = 30;
    const double widths[] = {60, 340, 110, 150};
    const QStringList header = {QStringLiteral("级数"), QStringLiteral("全年应纳税所得额"), QStringLiteral("税率（%）"),
                                QStringLiteral("速算扣除数（元）")};
    const QStringList bands = {
        QStringLiteral("不超过36000元的"),
        QStringLiteral("超过36000元至144000元的部分"),
        QStringLiteral("超过144000元至300000元的部分"),
        QStringLiteral("超过300000元至420000元的部分"),
        QStringLiteral("超过420000元至660000元的部分"),
        QStringLiteral("超过660000元至960000元的部分"),
        QStringLiteral("超过960000元的部分"),
    };
    const int rates[] = {3, 10, 20, 25, 30, 35, 45};
    const int quick[] = {0, 2520, 16920, 31920, 52920, 85920, 181920};

    double top = 80;
    const double headH = 36;
    const double rowH = 34;
    double total = 0;
    for (double w : widths)
        total += w;
    p.fillRect(QRectF(L, top, total, headH), head);
    double x = L;
    for (int c = 0; c < 4; ++c) {
        put(p, QRectF(x, top, widths[c], headH), header[c], sans(14, true), ink, Qt::AlignCenter);
        x += widths[c];
    }
    for (int r = 0; r < 7; ++r) {
        const double y = top + headH + rowH * r;
        const QString cells[4] = {QString::number(r + 1), bands[r], QString::number(rates[r]),
                                  QString::number(quick[r])};
        x = L;
        for (int c = 0; c < 4; ++c) {
            const int align = c == 1 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
            const QRectF cell = c == 1 ? QRectF(x + 12, y, widths[c] - 12, rowH) : QRectF(x, y, widths[c], rowH);
            put(p, cell, cells[c], sans(14), kBlack, align);
            x += widths[c];
        }
    }
    const double tableH = headH + rowH * 7;
    frame(p, QRectF(L, top, total, tableH), ink, 1.4);
    for (int r = 0; r <= 7; ++r)
        line(p, L, top + headH + rowH * r, L + total, top + headH + rowH * r, ink, r == 0 ? 1.2 : 0.6);
    x = L;
    for (int c = 0; c < 3; ++c) {
        x += widths[c];
        line(p, x, top, x, top + tableH, ink, 0.8);
    }

    put(p, QRectF(L, top + tableH + 10, total, 70),
        QStringLiteral("注：本表所称全年应纳税所得额，是指居民个人取得综合所得，以每一纳税年度收入额减除费用"
                       "六万元以及专项扣除、专项附加扣除和依法确定的其他扣除后的余额。"),
        sans(13), ink, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    return img;
}

// ---------------------------------------------------------------------------
// 工资条 of 李某 for January 2026. Withholding for January under the cumulative
// method: 10750 − 5000 − 1750 = 4000; 4000 × 3% = 120; net pay 8880.
QImage payslip() {
    const QColor paper(0xff, 0xff, 0xff);
    const QColor ink(0x2b, 0x3a, 0x4a);
    const QColor head(0xee, 0xf2, 0xf6);
    QImage img = blank(760, 370, paper);
    QPainter p(&img);
    begin(p);

    put(p, QRectF(0, 12, 760, 32), QStringLiteral("甲公司　2026年1月　工资条"), sans(21, true), ink, Qt::AlignCenter);
    put(p, QRectF(30, 50, 700, 24), QStringLiteral("姓名：李某　　　部门：财务部　　　工号：0107　　　单位：元"),
        sans(14), ink);

    struct Section {
        QString title;
        QStringList items;
        QStringList amounts;
    };
    const Section sections[] = {
        {QStringLiteral("应发项目"),
         {QStringLiteral("基本工资"), QStringLiteral("岗位津贴"), QStringLiteral("绩效奖金"),
          QStringLiteral("应发工资合计")},
         {QStringLiteral("7500.00"), QStringLiteral("2000.00"), QStringLiteral("1250.00"), QStringLiteral("10750.00")}},
        {QStringLiteral("个人缴纳"),
         {QStringLiteral("基本养老保险"), QStringLiteral("基本医疗保险"), QStringLiteral("失业保险"),
          QStringLiteral("住房公积金"), QStringLiteral("个人缴纳合计")},
         {QStringLiteral("800.00"), QStringLiteral("200.00"), QStringLiteral("50.00"), QStringLiteral("700.00"),
          QStringLiteral("1750.00")}},
        {QStringLiteral("扣税及实发"),
         {QStringLiteral("个人所得税（预扣）"), QStringLiteral("实发工资")},
         {QStringLiteral("？"), QStringLiteral("？")}},
    };

    const double L = 30;
    const double labelW = 90;
    const double tableW = 700;
    const double cellH = 32;
    double y = 82;
    for (const Section& s : sections) {
        const double h = cellH * 2;
        p.fillRect(QRectF(L, y, labelW, h), head);
        put(p, QRectF(L, y, labelW, h), s.title, sans(14, true), ink, Qt::AlignCenter);
        const double w = (tableW - labelW) / static_cast<double>(s.items.size());
        for (qsizetype i = 0; i < s.items.size(); ++i) {
            const double x = L + labelW + w * static_cast<double>(i);
            p.fillRect(QRectF(x, y, w, cellH), head);
            put(p, QRectF(x, y, w, cellH), s.items[i], sans(13), ink, Qt::AlignCenter);
            const bool open = s.amounts[i] == QStringLiteral("？");
            put(p, QRectF(x, y + cellH, w, cellH), s.amounts[i], open ? sans(18, true) : serif(15, true),
                open ? QColor(0xc0, 0x39, 0x2b) : kBlack, Qt::AlignCenter);
            line(p, x, y, x, y + h, ink, 0.8);
        }
        line(p, L + labelW, y + cellH, L + tableW, y + cellH, ink, 0.6);
        frame(p, QRectF(L, y, tableW, h), ink, 1.2);
        y += h + 12;
    }

    put(p, QRectF(L, y + 2, tableW, 80),
        QStringLiteral("说明：社会保险费和住房公积金的缴费基数均为10000元，上表个人缴纳部分均在规定的扣除标准内；"
                       "李某为居民个人，无专项附加扣除，也无其他扣除，本月无免税收入。"),
        sans(13), ink, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    return img;
}

// ---------------------------------------------------------------------------
// 劳动合同 excerpt: a 2-year fixed term with a 6-month probation (unlawful:
// a term of 1 to under 3 years allows at most 2 months).
QImage contract() {
    const QColor paper(0xfd, 0xfc, 0xf7);
    const QColor ink(0x22, 0x22, 0x22);
    QImage img = blank(720, 620, paper);
    QPainter p(&img);
    begin(p);

    put(p, QRectF(0, 18, 720, 36), QStringLiteral("劳 动 合 同（节选）"), serif(24, true), ink, Qt::AlignCenter);
    const double L = 48;
    const double W = 624;
    double y = 70;
    // Paragraphs flow down the page; `gap` is the space left below each.
    auto para = [&](const QString& text, const QFont& f, double gap) {
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const double height = QFontMetricsF(f).boundingRect(QRectF(L, y, W, 1000), flags, text).height();
        put(p, QRectF(L, y, W, height), text, f, ink, flags);
        y += height + gap;
    };
    const QFont body = serif(15);
    const QFont heading = serif(16, true);
    para(QStringLiteral("甲方（用人单位）：甲公司"), body, 6);
    para(QStringLiteral("乙方（劳动者）：张某"), body, 10);
    para(QStringLiteral("……"), body, 10);
    para(QStringLiteral("第二条　合同期限"), heading, 4);
    para(QStringLiteral("　　本合同为固定期限劳动合同，期限2年，自2026年4月1日起至2028年3月31日止。"), body, 14);
    para(QStringLiteral("第三条　试用期"), heading, 4);
    para(QStringLiteral("　　试用期为6个月，自2026年4月1日起至2026年9月30日止。"), body, 14);
    para(QStringLiteral("第四条　工作内容和工作地点"), heading, 4);
    para(QStringLiteral("　　乙方在甲方销售部从事销售助理工作，工作地点为某市。"), body, 10);
    para(QStringLiteral("……"), body, 10);
    para(QStringLiteral("第六条　劳动报酬"), heading, 4);
    para(QStringLiteral(
             "　　乙方试用期月工资为5000元，试用期满后月工资为6000元。甲方于每月10日以货币形式支付乙方上月工资。"),
         body, 10);
    para(QStringLiteral("……"), body, 28);

    put(p, QRectF(L, y, 300, 28), QStringLiteral("甲方（盖章）："), serif(15), ink);
    put(p, QRectF(L + 340, y, 280, 28), QStringLiteral("乙方（签字）："), serif(15), ink);
    p.save();
    p.translate(L + 500, y + 14);
    p.rotate(-3);
    put(p, QRectF(-40, -16, 80, 32), QStringLiteral("张某"), serif(22, true), kPenBlue, Qt::AlignCenter);
    p.restore();
    roundSeal(p, QPointF(L + 150, y + 20), 36, QStringLiteral("甲公司"), QStringLiteral("合同专用章"));
    y += 64;
    put(p, QRectF(L, y, 300, 28), QStringLiteral("签订日期：2026年3月28日"), serif(15), ink);
    put(p, QRectF(L + 340, y, 280, 28), QStringLiteral("签订日期：2026年3月28日"), serif(15), ink);
    return img;
}

} // namespace quillon::media
