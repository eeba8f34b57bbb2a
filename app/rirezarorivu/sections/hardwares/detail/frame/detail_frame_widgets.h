#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "electric_cards.h"
#include "icon/pexa_icon_data.h"

namespace vn::kit {
class KitText;
}
class PexaNotice;
class PexaSmartTooltipText;

// One cell of a detail page's operation list.
struct DetailTabItem {
  PexaIconData icon;
  QString label;
  std::optional<QString> secondLine;
  std::function<void()> onTap;
};

// The bar on top of a detail page: back, the title (cut titles show whole as a tooltip) with an
// optional subtitle under it, and an optional view at the right end.
class DetailNavWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    std::function<void()> onBack;
    // Taken over.
    QWidget* rightView = nullptr;
    QWidget* subtitle = nullptr;
  };

  explicit DetailNavWidget(Options options, QWidget* parent = nullptr);

  bool hadSubtitle() const { return _subtitle != nullptr; }
  PexaSmartTooltipText* titleText() const { return _title; }
  QWidget* backButton() const { return _back; }

 private:
  PexaSmartTooltipText* _title = nullptr;
  QWidget* _back = nullptr;
  QWidget* _subtitle = nullptr;
};

// The row of equal cells at the bottom of a portrait detail page.
class DetailOperateListWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DetailOperateListWidget(QList<DetailTabItem> items, QWidget* parent = nullptr);

  void setItems(QList<DetailTabItem> items);
  const QList<DetailTabItem>& items() const { return _items; }
  QWidget* cell(int index) const;

 private:
  void rebuild();

  QList<DetailTabItem> _items;
  QList<QWidget*> _cells;
};

// The spinner of the detail pages.
class DetailLoadingWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DetailLoadingWidget(double size = 36, QWidget* parent = nullptr);
  ~DetailLoadingWidget() override;

  static QColor color() { return QColor(0xFF3773F5); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Spin;
  Spin* _spin = nullptr;
};

// Covers the whole parent, swallows every pointer event, and shows the spinner with an optional
// message on the page background at 65 %.
class DetailLoadingOverlay final : public QWidget {
  Q_OBJECT

 public:
  explicit DetailLoadingOverlay(const QString& message = {}, QWidget* parent = nullptr);

  vn::kit::KitText* messageText() const { return _message; }
  DetailLoadingWidget* spinner() const { return _spinner; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  vn::kit::KitText* _message = nullptr;
  DetailLoadingWidget* _spinner = nullptr;
};

// A warning line in red and, when a refresh action is given, the refresh button under it.
class DetailTipsWidget final : public QWidget {
  Q_OBJECT

 public:
  static QColor tipColor() { return QColor(0xFFDD3A5F); }

  explicit DetailTipsWidget(const QString& tip, std::function<void()> onRefresh = {}, QWidget* parent = nullptr);

  vn::kit::KitText* tipText() const { return _tip; }
  FigmaRefreshButton* refreshButton() const { return _refresh; }

 private:
  vn::kit::KitText* _tip = nullptr;
  FigmaRefreshButton* _refresh = nullptr;
};

// The error notice of an offline socket.
class HardwareOfflineNoticeWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit HardwareOfflineNoticeWidget(QWidget* parent = nullptr);

  PexaNotice* notice() const { return _notice; }

 private:
  PexaNotice* _notice = nullptr;
};
