#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "cable_configuration.h"

class QLayout;
class QWidget;

// The plain rows the host panels are drawn with until their final layouts land: one label a
// cable or name, in one line.
namespace host_panel_rows {

// Deletes every widget of `layout` at once, so a rebuilt panel never shows the old rows.
void clear(QLayout* layout);
// A row named `name` with one label a cable, "●" before a plugged-in port and "○" before a free
// one.
QWidget* cableRow(const QString& name, const CableConfiguration::Groups& groups, QWidget* parent);
QWidget* textRow(const QString& name, const QStringList& texts, QWidget* parent);
// The texts of the labels of the row named `name` under `panel`, in order.
QStringList rowTexts(const QWidget* panel, const QString& name);

}  // namespace host_panel_rows
