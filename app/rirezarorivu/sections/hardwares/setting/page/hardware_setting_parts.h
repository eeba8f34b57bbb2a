#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class PexaCell;
struct PexaThemeExtension;
class PexaSwitch;
class WakeupDeviceItem;

// A rounded card in the theme's card colour around one child; the sections of the settings pages
// sit on such cards, one below the other.
class HardwareSettingCard final : public QWidget {
  Q_OBJECT

 public:
  // `child` is taken over.
  explicit HardwareSettingCard(QWidget* child, QMargins margin = QMargins(16, 0, 16, 12), QWidget* parent = nullptr);
  // A grey card on the light page, a lighter one on the dark page.
  static QColor cardColor(const PexaThemeExtension& colors);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QMargins _margin;
};

// One row of a settings card: a PexaCell on a transparent background, the value right-aligned on
// one line in the secondary colour when no trailing element is given. A tap reaches the callback
// only while the row is enabled.
class HardwareSettingCell final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    QString subtitle;
    QString value;
    // Taken over.
    QWidget* trailing = nullptr;
    bool enabled = true;
    bool showArrow = true;
    bool disableHover = false;
    std::optional<QColor> hoverColor;
    std::optional<QColor> pressedColor;
    std::function<void()> onTap;
  };

  explicit HardwareSettingCell(Options options, QWidget* parent = nullptr);

  PexaCell* cell() const { return _cell; }
  bool isRowEnabled() const { return _enabled; }
  void setRowEnabled(bool enabled);

 private:
  PexaCell* _cell = nullptr;
  bool _enabled = true;
  bool _disableHover = false;
  std::function<void()> _onTap;
};

// A title taking the free width and a switch; the description, when given, below in smaller
// secondary text. Without a callback the switch takes no change.
class HardwareSwitchRow final : public QWidget {
  Q_OBJECT

 public:
  HardwareSwitchRow(const QString& title, const QString& description, bool value, std::function<void(bool)> onChanged,
                    QWidget* parent = nullptr);

  PexaSwitch* switchWidget() const { return _switch; }

 private:
  PexaSwitch* _switch = nullptr;
};

// The device's picture, its kind and model run together, and the product's web address.
class HardwareSettingHeaderSection final : public QWidget {
  Q_OBJECT

 public:
  static QString webAddress();

  explicit HardwareSettingHeaderSection(std::shared_ptr<WakeupDeviceItem> device, QWidget* parent = nullptr);
};

// The small red dot of an offered upgrade.
class HardwareUpgradeDot final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kColor = 0xFFDD3A5F;
  explicit HardwareUpgradeDot(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
