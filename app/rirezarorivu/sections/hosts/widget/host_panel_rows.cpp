#include "host_panel_rows.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

using namespace Qt::Literals::StringLiterals;

namespace host_panel_rows {

void clear(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

QWidget* textRow(const QString& name, const QStringList& texts, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(name);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  line->setSpacing(16);
  for (const QString& text : texts) line->addWidget(new QLabel(text, row));
  line->addStretch(1);
  return row;
}

QWidget* cableRow(const QString& name, const CableConfiguration::Groups& groups, QWidget* parent) {
  QStringList texts;
  for (const auto& group : groups) {
    for (const VNHardwareCable& cable : group) {
      texts.append((cable.isConnected ? u"● "_s : u"○ "_s) + cable.name);
    }
  }
  return textRow(name, texts, parent);
}

QStringList rowTexts(const QWidget* panel, const QString& name) {
  QStringList texts;
  const auto* row = panel->findChild<QWidget*>(name);
  if (!row) return texts;
  for (const QLabel* label : row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    texts.append(label->text());
  }
  return texts;
}

}  // namespace host_panel_rows
