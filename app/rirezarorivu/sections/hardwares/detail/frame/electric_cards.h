#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace vn::kit {
class KitText;
}
class PexaSwitch;

// The stateless pieces of a device's electricity pages. Colours are theme roles read when painted:
// card fill bg4, raised fill bg3, divider border1, texts text1 to text3.
namespace electric_cards {

// A box with a rounded fill of a theme role.
class FilledBox : public QWidget {
 public:
  enum class Fill { card, raised };
  FilledBox(Fill fill, double radius, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Fill _fill;
  double _radius;
};

}  // namespace electric_cards

// A 24-high header tapped as a whole: the title and a chevron, with a divider when asked.
class ElectricDetailHeader final : public QWidget {
  Q_OBJECT

 public:
  ElectricDetailHeader(const QString& title, std::function<void()> onTap, bool showDivider, QWidget* parent = nullptr);

  bool showDivider() const { return _showDivider; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> _onTap;
  bool _showDivider;
};

// The card around a chart: the header, then the child in a box of exactly 240.
class ElectricSectionCard final : public electric_cards::FilledBox {
  Q_OBJECT

 public:
  // `child` is taken over.
  ElectricSectionCard(const QString& title, std::function<void()> onHeaderTap, QWidget* child,
                      QWidget* parent = nullptr);

  ElectricDetailHeader* header() const { return _header; }
  QWidget* childBox() const { return _box; }

 private:
  ElectricDetailHeader* _header = nullptr;
  QWidget* _box = nullptr;
};

// A 32-high label/value row; the value gives way and is cut on one line.
class ElectricOverviewStatRow final : public QWidget {
  Q_OBJECT

 public:
  ElectricOverviewStatRow(const QString& label, const QString& value, QWidget* parent = nullptr);

  vn::kit::KitText* labelText() const { return _label; }
  vn::kit::KitText* valueText() const { return _value; }

 private:
  vn::kit::KitText* _label = nullptr;
  vn::kit::KitText* _value = nullptr;
};

// The overview card: its rows on the raised fill, taking only the height they need.
class ElectricOverviewStatsCard final : public QWidget {
  Q_OBJECT

 public:
  // The rows are taken over.
  ElectricOverviewStatsCard(const QList<QWidget*>& rows, QMargins margin, QWidget* parent = nullptr);
};

// A label over a big value.
class CurrentValueItem final : public QWidget {
  Q_OBJECT

 public:
  CurrentValueItem(const QString& label, const QString& value, std::optional<QColor> valueColor = std::nullopt,
                   QWidget* parent = nullptr);

  vn::kit::KitText* valueText() const { return _value; }

 private:
  vn::kit::KitText* _value = nullptr;
};

// The value cells in lines of `columns` equal cells, 16 between lines, a 1 x 22 divider after
// every cell but the last of a line and the last one.
class ElectricInfoListWidget final : public QWidget {
  Q_OBJECT

 public:
  // The items are taken over.
  ElectricInfoListWidget(const QList<CurrentValueItem*>& items, int columns = 3, QWidget* parent = nullptr);

  // Whether cell `index` is followed by a divider.
  bool hasDividerAfter(int index) const;
  QWidget* divider(int index) const;
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int lineHeight() const;
  QList<CurrentValueItem*> _items;
  QList<QWidget*> _dividers;
  int _columns;
};

// Protection rows in a card, 4 between neighbours.
class ElectricProtectionGroupCard final : public electric_cards::FilledBox {
  Q_OBJECT

 public:
  explicit ElectricProtectionGroupCard(const QList<QWidget*>& children, QWidget* parent = nullptr);
};

// A label with a value and a chevron, tapped as a whole.
class ElectricProtectionValueRow final : public QWidget {
  Q_OBJECT

 public:
  ElectricProtectionValueRow(const QString& label, const QString& value, std::function<void()> onTap,
                             QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> _onTap;
};

// A label with a switch at the right.
class ElectricProtectionToggleRow final : public QWidget {
  Q_OBJECT

 public:
  ElectricProtectionToggleRow(const QString& label, bool value, std::function<void(bool)> onChanged,
                              QWidget* parent = nullptr);

  PexaSwitch* toggle() const { return _switch; }

 private:
  PexaSwitch* _switch = nullptr;
};

// The pill-shaped refresh button under a detail page's tip.
class FigmaRefreshButton final : public QWidget {
  Q_OBJECT

 public:
  explicit FigmaRefreshButton(std::function<void()> onTap, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {86 + 2 * kShadowRoom, 32 + 2 * kShadowRoom}; }
  // The pill inside the room its shadow needs.
  QRect pillRect() const;
  vn::kit::KitText* label() const { return _label; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static constexpr int kShadowRoom = 14;
  std::function<void()> _onTap;
  vn::kit::KitText* _label = nullptr;
};
