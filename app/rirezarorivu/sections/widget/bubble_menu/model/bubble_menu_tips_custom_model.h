#pragma once

#include <QtCore/QString>

#include <functional>

class AppLocalizations;
class QWidget;

// An extra tooltip beside an option's label: rich content, opened by a link.
struct BubbleMenuTipsCustomModel {
  // Builds the tooltip's content as a child of `parent`.
  std::function<QWidget*(QWidget* parent)> tipsSpan;
  std::function<QString(const AppLocalizations&)> linkTextBuilder;
};
