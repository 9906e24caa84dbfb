// bench/routemap_bench.cpp - layout and drawing of a generated route map,
// against a plain QGraphicsScene filled with the same boxes and polylines.
//
// The map: 300 steps, 20 forks each with a thread of six steps joined back
// before the next fork (the main thread has six steps between fork and join).
//
//   BM_RouteMapLayout        the layout core alone (node list, levels,
//                            widths, rows, columns, row spacing); counter:
//                            steps per second.
//   BM_RouteMapDraw          the layout, the line points and the boxes and
//                            lines painted into an image as the widget paints
//                            them.
//   BM_RouteMapDraw_Ref      the boxes and polylines (positions computed once
//                            outside the loop) put into a QGraphicsScene and
//                            rendered into the same image.
// Not part of the test run; scripts/bench.sh prints the ratio (target: at
// most 2).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "workflow/layout/graph_layout.h"

#include <QFontMetrics>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

Lines generated_map()
{
    Lines lines;
    std::string last = "step_BEGIN";
    int n = 0;
    auto step = [&](const std::string &prefix) { return prefix + std::to_string(++n); };
    for (int f = 0; f < 20; ++f) {
        const std::string fork = step("F"), join = step("J");
        lines.emplace_back(last, fork);
        std::string main = fork, thread = fork;
        for (int k = 0; k < 6; ++k) {
            const std::string m = step("M"), t = step("T");
            lines.emplace_back(main, m);
            lines.emplace_back(thread, t);
            main = m;
            thread = t;
        }
        lines.emplace_back(main, join);
        lines.emplace_back(thread, join);
        last = join;
    }
    for (int k = 0; k < 18; ++k) {
        const std::string s = step("S");
        lines.emplace_back(last, s);
        last = s;
    }
    lines.emplace_back(last, "step_END");
    return lines;
}

std::vector<std::string> joins_of(const GraphLayout &g)
{
    std::vector<std::string> joins;
    for (const GraphNode &n : g.nodes)
        if (n.step[0] == 'J')
            joins.push_back(n.step);
    return joins;
}

QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_routemap";
    static char *argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication a(argc, argv);
    return a;
}

GraphMetrics metrics()
{
    const QFontMetrics fm{QFont()};
    return graph_metrics(15, fm.averageCharWidth(), fm.lineSpacing());
}

QSize extent(const GraphLayout &g, const GraphMetrics &m)
{
    QSize size;
    for (const GraphNode &n : g.nodes) {
        const GraphBox b = graph_box(m, n.column, n.row);
        size = size.expandedTo(QSize(b.x + m.column_pitch(), b.y + m.row_pitch()));
    }
    return size;
}

void BM_RouteMapLayout(benchmark::State &state)
{
    const Lines lines = generated_map();
    std::size_t steps = 0;
    for (auto _ : state) {
        GraphLayout g = graph_build(lines);
        graph_layout(g, joins_of(g));
        steps += g.nodes.size();
        benchmark::DoNotOptimize(g.nodes.data());
    }
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

void BM_RouteMapDraw(benchmark::State &state)
{
    app();
    const Lines lines = generated_map();
    const GraphMetrics m = metrics();
    GraphLayout probe = graph_build(lines);
    graph_layout(probe, joins_of(probe));
    QImage image(extent(probe, m), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        GraphLayout g = graph_build(lines);
        graph_layout(g, joins_of(g));
        const std::vector<GraphLine> drawn = graph_lines(g, m, std::vector<bool>(g.nodes.size(), true), nullptr);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(QColor(90, 90, 90), 2));
        for (const GraphLine &l : drawn)
            for (std::size_t k = 1; k < l.points.size(); ++k)
                p.drawLine(QPoint(l.points[k - 1].x, l.points[k - 1].y), QPoint(l.points[k].x, l.points[k].y));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 251, 230));
        for (const GraphNode &n : g.nodes) {
            const GraphBox b = graph_box(m, n.column, n.row);
            const QRect r(b.x, b.y, m.width, m.height);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawText(r, Qt::AlignCenter, QString::fromStdString(n.step));
        }
    }
    state.counters["steps"] = static_cast<double>(probe.nodes.size());
}

void BM_RouteMapDraw_Ref(benchmark::State &state)
{
    app();
    const Lines lines = generated_map();
    const GraphMetrics m = metrics();
    GraphLayout g = graph_build(lines);
    graph_layout(g, joins_of(g));
    const std::vector<GraphLine> drawn = graph_lines(g, m, std::vector<bool>(g.nodes.size(), true), nullptr);
    QImage image(extent(g, m), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QGraphicsScene scene(QRectF(QPointF(0, 0), QSizeF(image.size())));
        for (const GraphLine &l : drawn) {
            QPainterPath path(QPointF(l.points[0].x, l.points[0].y));
            for (std::size_t k = 1; k < l.points.size(); ++k)
                path.lineTo(l.points[k].x, l.points[k].y);
            scene.addPath(path, QPen(QColor(90, 90, 90), 2));
        }
        for (const GraphNode &n : g.nodes) {
            const GraphBox b = graph_box(m, n.column, n.row);
            scene.addRect(b.x, b.y, m.width - 1, m.height - 1, QPen(Qt::black, 1), QColor(255, 251, 230));
            QGraphicsSimpleTextItem *text = scene.addSimpleText(QString::fromStdString(n.step));
            const QRectF t = text->boundingRect();
            text->setPos(b.x + (m.width - t.width()) / 2, b.y + (m.height - t.height()) / 2);
        }
        image.fill(Qt::white);
        QPainter p(&image);
        scene.render(&p, QRectF(image.rect()), scene.sceneRect());
    }
    state.counters["steps"] = static_cast<double>(g.nodes.size());
}

} // namespace

BENCHMARK(BM_RouteMapLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteMapDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteMapDraw_Ref)->Unit(benchmark::kMillisecond);
