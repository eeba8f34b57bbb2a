#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>

// The stand-in chart pages' pictures: bars of daily energy and a line of voltage over a day, in
// the colours of the light or dark theme. Drawing needs a QApplication (the charts are graphics
// widgets); without one the result is empty.
namespace vn::backend::charts {

struct DayEnergy {
  QString label;  // the day of the month
  double kWh = 0;
};

struct VoltageSample {
  double hour = 0;  // 0 to 24
  double volts = 0;
};

QByteArray energyBarsSvg(const QList<DayEnergy>& days, bool dark, const QString& title, QSize size);
QByteArray voltageLineSvg(const QList<VoltageSample>& samples, bool dark, const QString& title, QSize size);

}  // namespace vn::backend::charts
