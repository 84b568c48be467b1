#include "study_charts.h"

#include "core/session.h"
#include "platform/form.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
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
    axis->setLabelsFont(chartFont(7.5));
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

// An x axis over bar positions 0 … count-1 that names the positions in
// `labels` (position, text) under them; unnamed positions stay blank.
QCategoryAxis* positionAxis(QChart* chart, int count, const QList<std::pair<int, QString>>& labels,
                            const ChartColours& c) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setGridLineVisible(false);
    axis->setStartValue(-0.5);
    for (const auto& [position, text] : labels)
        axis->append(text, position);
    // The axis ends with its last category: a blank one after the last slot
    // keeps the last bar whole.
    axis->append(QStringLiteral(" "), count - 0.5);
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
    QList<std::pair<int, QString>> names;
    for (const AnswerTally& g : groups) {
        names << std::pair{static_cast<int>(accuracy->count()), axisCaption(g.label)};
        *accuracy << g.accuracy();
        *done << g.doneShare();
    }
    auto* series = new QBarSeries;
    series->append(accuracy);
    series->append(done);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(series);
    series->attachAxis(positionAxis(chart, static_cast<int>(groups.size()), names, c));
    series->attachAxis(percentAxis(chart, {}, 0, c));
    return chart;
}

QChart* dailyChart(const QList<DayCount>& days, const ChartColours& c) {
    QChart* chart = newChart(QStringLiteral("最近%1天每日答题数").arg(days.size()), c);
    QBarSet* answered = barSet(QStringLiteral("已答题数"), c.daily, c.daily);
    // Every fifth day is named, counted back from today.
    QList<std::pair<int, QString>> names;
    int highest = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        *answered << days[i].answered;
        if ((days.size() - 1 - i) % 5 == 0)
            names << std::pair{static_cast<int>(i), days[i].day.toString(QStringLiteral("M/d"))};
        highest = std::max(highest, days[i].answered);
    }
    auto* series = new QBarSeries;
    series->append(answered);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    chart->legend()->hide();
    QCategoryAxis* dayAxis = positionAxis(chart, static_cast<int>(days.size()), names, c);
    if (!days.isEmpty())
        dayAxis->setTitleText(QStringLiteral("日期（%1 至 %2）")
                                  .arg(days.first().day.toString(QStringLiteral("M月d日")),
                                       days.last().day.toString(QStringLiteral("M月d日"))));
    auto* count = new QValueAxis;
    count->setRange(0, std::max(5, highest + highest / 5 + 1));
    count->applyNiceNumbers();
    count->setLabelFormat(QStringLiteral("%d"));
    styleAxis(count, c);
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(dayAxis);
    series->attachAxis(count);
    return chart;
}

} // namespace quillon
