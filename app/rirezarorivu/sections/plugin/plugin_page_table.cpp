#include "plugin_page_table.h"

#include <QtWidgets/QWidget>

using namespace Qt::Literals::StringLiterals;

PluginPageTable& PluginPageTable::share() {
  static PluginPageTable table;
  return table;
}

PluginPageTable::PluginPageTable() { registerFeaturePages(*this); }

void PluginPageTable::registerPage(PluginType type, Factory factory) { _factories.insert(int(type), std::move(factory)); }

void PluginPageTable::registerPages(const QList<PluginType>& types, const Factory& factory) {
  for (const PluginType type : types) registerPage(type, factory);
}

QWidget* PluginPageTable::create(const PluginPageArgs& args, QWidget* parent) const {
  const auto it = _factories.constFind(int(args.pluginType));
  if (it != _factories.constEnd() && *it) {
    if (QWidget* page = (*it)(args, parent)) return page;
  }
  auto* empty = new QWidget(parent);
  empty->setObjectName(u"pluginPageEmpty"_s);
  return empty;
}
