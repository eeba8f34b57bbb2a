#include "standin_chart_svg.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QBuffer>
#include <QtGui/QPainter>
#include <QtSvg/QSvgGenerator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <algorithm>
#include <cmath>

namespace vn::backend::charts {

namespace {

struct Palette {
  QColor background;
  QColor text;
  QColor grid;
  QColor accent = QColor(0x37, 0x73, 0xF5);
};

Palette paletteOf(bool dark) {
  if (dark) return {QColor(0x24, 0x26, 0x2B), QColor(0xE5, 0xE6, 0xEB), QColor(0x3A, 0x3D, 0x44)};
  return {QColor(0xFF, 0xFF, 0xFF), QColor(0x1D, 0x21, 0x29), QColor(0xE5, 0xE6, 0xEB)};
}

void styleChart(QChart* chart, const Palette& colors, const QString& title) {
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundBrush(colors.background);
  chart->setBackgroundRoundness(0);
  chart->setPlotAreaBackgroundVisible(false);
  chart->legend()->hide();
  chart->setTitle(title);
  chart->setTitleBrush(colors.text);
  QFont font = chart->titleFont();
  font.setPixelSize(13);
  chart->setTitleFont(font);
  chart->setMargins(QMargins(4, 4, 4, 4));
}

void styleAxis(QAbstractAxis* axis, const Palette& colors) {
  axis->setLabelsBrush(colors.text);
  axis->setLinePenColor(colors.grid);
  axis->setGridLineColor(colors.grid);
  QFont font = axis->labelsFont();
  font.setPixelSize(10);
  axis->setLabelsFont(font);
}

QByteArray render(QChart* chart, QSize size) {
  QGraphicsScene scene;
  scene.addItem(chart);  // the scene owns the chart from here
  chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle(chart->title());
  {
    QPainter painter(&generator);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return buffer.data();
}

bool canDraw() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

QByteArray energyBarsSvg(const QList<DayEnergy>& days, bool dark, const QString& title, QSize size) {
  if (!canDraw() || size.isEmpty()) return {};
  const Palette colors = paletteOf(dark);
  auto* chart = new QChart;
  styleChart(chart, colors, title);
  auto* set = new QBarSet(QStringLiteral("kWh"));
  set->setColor(colors.accent);
  set->setBorderColor(colors.accent);
  QStringList labels;
  double top = 0;
  for (const DayEnergy& day : days) {
    *set << day.kWh;
    labels << day.label;
    top = std::max(top, day.kWh);
  }
  auto* series = new QBarSeries;
  series->append(set);
  series->setBarWidth(0.55);
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(labels);
  auto* y = new QValueAxis;
  y->setRange(0, top > 0 ? top * 1.2 : 1.0);
  y->setLabelFormat(QStringLiteral("%.1f"));
  y->setTickCount(5);
  styleAxis(x, colors);
  styleAxis(y, colors);
  x->setGridLineVisible(false);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  return render(chart, size);
}

QByteArray voltageLineSvg(const QList<VoltageSample>& samples, bool dark, const QString& title, QSize size) {
  if (!canDraw() || size.isEmpty()) return {};
  const Palette colors = paletteOf(dark);
  auto* chart = new QChart;
  styleChart(chart, colors, title);
  auto* series = new QLineSeries;
  QPen pen(colors.accent);
  pen.setWidthF(2);
  series->setPen(pen);
  double low = 1e9;
  double high = 0;
  for (const VoltageSample& sample : samples) {
    series->append(sample.hour, sample.volts);
    low = std::min(low, sample.volts);
    high = std::max(high, sample.volts);
  }
  if (samples.isEmpty()) low = high = 220;
  chart->addSeries(series);
  auto* x = new QValueAxis;
  x->setRange(0, 24);
  x->setTickCount(7);
  x->setLabelFormat(QStringLiteral("%d:00"));
  auto* y = new QValueAxis;
  y->setRange(std::floor(low - 5), std::ceil(high + 5));
  y->setLabelFormat(QStringLiteral("%d"));
  y->setTickCount(5);
  styleAxis(x, colors);
  styleAxis(y, colors);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  return render(chart, size);
}

}  // namespace vn::backend::charts
