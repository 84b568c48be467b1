#include "study_charts.h"

#include "core/session.h"
#include "platform/form.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace quillon {

namespace {

QColor colourOf(qint32 bgr) { return bgrColour(static_cast<quint32>(bgr)); }

QFont chartFont(double points, bool bold = false) {
    QFont f(QStringLiteral("黑体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QChart* newChart(const QString& title, const ChartColours& c) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chartFont(10.5, true));
    chart->setTitleBrush(c.text);
    chart->setBackgroundBrush(c.board);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundBrush(c.panel);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setFont(chartFont(9));
    chart->legend()->setLabelColor(c.text);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

void styleAxis(QAbstractAxis* axis, const ChartColours& c) {
    axis->setLabelsFont(chartFont(8));
    axis->setLabelsColor(c.text);
    axis->setTitleFont(chartFont(8.5));
    axis->setTitleBrush(c.text);
}

// A y axis of percent (or points) from 0 to at least 100.
QValueAxis* percentAxis(QChart* chart, const QString& title, double highest, const ChartColours& c) {
    auto* axis = new QValueAxis;
    axis->setRange(0, std::max(100.0, highest));
    axis->setTickCount(6);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    styleAxis(axis, c);
    chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

QBarCategoryAxis* categoryAxis(QChart* chart, const QStringList& categories, const ChartColours& c) {
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    styleAxis(axis, c);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

QBarSet* barSet(const QString& name, const QColor& fill, const QColor& edge) {
    auto* set = new QBarSet(name);
    set->setColor(fill);
    set->setBorderColor(edge);
    set->setLabelColor(Qt::black);
    set->setLabelFont(chartFont(7.5));
    return set;
}

} // namespace

ChartColours chartColours(const SessionState& s) {
    return {.board = colourOf(s.FMcolor),
            .panel = colourOf(s.TMcolor),
            .text = colourOf(s.ColorTz),
            .right = colourOf(s.DDcolor),
            .done = colourOf(s.YXcolor),
            .edge = colourOf(s.ColorXz),
            .daily = colourOf(s.ColorDz),
            .lines = {colourOf(s.ColorDz), colourOf(s.DCcolor), colourOf(s.ColorJz), colourOf(s.ColorSz)}};
}

QString axisCaption(const QString& caption) {
    const QString first = caption.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString shortText = first.isEmpty() ? caption : first;
    return shortText.size() > 6 ? shortText.left(5) + QStringLiteral("…") : shortText;
}

QChart* trendChart(const QList<TrendLine>& trend, const ChartColours& c) {
    QChart* chart = newChart(QStringLiteral("成绩走势"), c);
    QDateTime first, last;
    double highest = 0;
    QList<QLineSeries*> lines;
    for (qsizetype i = 0; i < trend.size(); ++i) {
        if (trend[i].points.isEmpty())
            continue;
        auto* series = new QLineSeries;
        series->setName(trend[i].name);
        QPen pen(c.lines[static_cast<size_t>(std::min<qsizetype>(i, 3))]);
        pen.setWidth(2);
        series->setPen(pen);
        series->setPointsVisible(true);
        for (const TrendPoint& p : trend[i].points) {
            series->append(static_cast<qreal>(p.when.toMSecsSinceEpoch()), p.score);
            first = first.isValid() ? std::min(first, p.when) : p.when;
            last = last.isValid() ? std::max(last, p.when) : p.when;
            highest = std::max(highest, p.score);
        }
        chart->addSeries(series);
        lines << series;
    }
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("M/d"));
    time->setTitleText(QStringLiteral("交卷时间"));
    time->setTickCount(6);
    styleAxis(time, c);
    // One session alone still gets a day either side of it.
    if (first.isValid())
        time->setRange(first.addSecs(-12 * 3600), std::max(last, first.addDays(1)).addSecs(12 * 3600));
    chart->addAxis(time, Qt::AlignBottom);
    QValueAxis* score = percentAxis(chart, QStringLiteral("成绩 / 正确率(%)"), highest, c);
    for (QLineSeries* s : lines) {
        s->attachAxis(time);
        s->attachAxis(score);
    }
    return chart;
}

QChart* tallyChart(const QString& title, const QList<AnswerTally>& groups, const ChartColours& c) {
    QChart* chart = newChart(title, c);
    QBarSet* accuracy = barSet(QStringLiteral("正确率(%)"), c.right, c.edge);
    QBarSet* done = barSet(QStringLiteral("已做比例(%)"), c.done, c.edge);
    QStringList categories;
    for (const AnswerTally& g : groups) {
        *accuracy << g.accuracy();
        *done << g.doneShare();
        categories << axisCaption(g.label);
    }
    auto* series = new QBarSeries;
    series->append(accuracy);
    series->append(done);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(series);
    series->attachAxis(categoryAxis(chart, categories, c));
    series->attachAxis(percentAxis(chart, {}, 0, c));
    return chart;
}

QChart* dailyChart(const QList<DayCount>& days, const ChartColours& c) {
    QChart* chart = newChart(QStringLiteral("最近%1天每日答题数").arg(days.size()), c);
    QBarSet* answered = barSet(QStringLiteral("已答题数"), c.daily, c.daily);
    QStringList categories;
    int highest = 0;
    for (const DayCount& d : days) {
        *answered << d.answered;
        categories << QString::number(d.day.day());
        highest = std::max(highest, d.answered);
    }
    auto* series = new QBarSeries;
    series->append(answered);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    chart->legend()->hide();
    QBarCategoryAxis* dayAxis = categoryAxis(chart, categories, c);
    if (!days.isEmpty())
        dayAxis->setTitleText(QStringLiteral("日期（%1 至 %2）")
                                  .arg(days.first().day.toString(QStringLiteral("M月d日")),
                                       days.last().day.toString(QStringLiteral("M月d日"))));
    auto* count = new QValueAxis;
    count->setRange(0, std::max(5, highest + highest / 5 + 1));
    count->setLabelFormat(QStringLiteral("%d"));
    count->setTickCount(6);
    styleAxis(count, c);
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(dayAxis);
    series->attachAxis(count);
    return chart;
}

} // namespace quillon
