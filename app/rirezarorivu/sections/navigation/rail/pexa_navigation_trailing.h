#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

#include "pexa_navigation_destination_model.h"
#include "pexa_navigation_type.h"

class NavItemWidget;
class QVBoxLayout;

// The foot of the rail: its entries stacked at the bottom of the room it is given, each shown only
// while its destination is visible.
class PexaNavigationTrailing final : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kEnterpriseColor = QColor::fromRgba(0xFF3773F5);

  struct Options {
    PexaNavigationType layout = PexaNavigationType::drawer;
    QList<PexaNavigationDestination> destinations;
    std::function<void(DestinationHandlerType type, int index)> onTrailingSelected;
    DestinationHandlerType selectedHandlerType = DestinationHandlerType::none;
  };

  explicit PexaNavigationTrailing(Options options, QWidget* parent = nullptr);
  ~PexaNavigationTrailing() override;

  const QList<NavItemWidget*>& items() const { return _items; }

 private:
  void setHovered(DestinationHandlerType type);

  Options _options;
  QList<NavItemWidget*> _items;
  DestinationHandlerType _hovered = DestinationHandlerType::none;

  Q_DISABLE_COPY_MOVE(PexaNavigationTrailing)
};
