#pragma once

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include "plugin_enums.h"

class PluginTapLabel;

// The bar under the connect screen's step view while an authorisation request waits: what the
// controller needs and a link to the authorisation help. It is 560 by 88 with 20 free above and
// 24 below whatever it is given; the type `none` keeps the box and shows nothing.
class PluginConnectWidgetBottom final : public QWidget {
  Q_OBJECT

 public:
  PluginConnectWidgetBottom(int height, int width, QMargins padding, PluginBottomType type,
                            QWidget* parent = nullptr);

  PluginBottomType type() const { return _type; }
  // The box the bar lays itself out in (560 by 88).
  QWidget* box() const { return _box; }
  PluginTapLabel* helpLink() const { return _helpLink; }
  // The installation's address of the authorisation help page.
  static QString helpPageUrl();

 private:
  PluginBottomType _type;
  QWidget* _box = nullptr;
  PluginTapLabel* _helpLink = nullptr;

  Q_DISABLE_COPY_MOVE(PluginConnectWidgetBottom)
};
