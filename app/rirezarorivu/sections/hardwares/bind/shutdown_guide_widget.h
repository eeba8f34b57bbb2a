#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "pexa_theme_extension.h"

class AppLocalizations;
class ListItemButton;
class PexaCheckbox;
class WakeupDeviceItem;
namespace vn::kit {
class KitAnimationController;
class KitText;
}  // namespace vn::kit

// An outlet's shutdown delay as the guide and the bound-host page show and change it.
namespace ShutdownDelay {
// "Never" for 0 h 0 min, else "1h5min", "2h", "45min" (numbers unpadded, no spaces).
QString format(const AppLocalizations& texts, int hours, int minutes);
// The picker with the stored value and "Never"; a confirmed value is sent for the outlet and,
// once the device took it and `page` still exists, handed to `onStored`. A failure toasts
// "Device not exist" (device code 3002) or "Failed to set", anything else "Failed"; the shown
// value stays.
void pick(QWidget* page, std::shared_ptr<WakeupDeviceItem> device, qint64 index, int hours, int minutes,
          std::function<void(int hours, int minutes)> onStored);
// Sends one delay; what `pick` does after the picker closed.
QCoro::Task<> send(QPointer<QWidget> page, std::shared_ptr<WakeupDeviceItem> device, qint64 index, int hours,
                   int minutes, std::function<void(int hours, int minutes)> onStored);
}  // namespace ShutdownDelay

// A step picture: centred, scaled to fit the available width but never wider than 320.
class GuideStepImage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 320;

  explicit GuideStepImage(const QString& assetPath, QWidget* parent = nullptr);

  const QString& assetPath() const { return _path; }
  // Where the picture is painted, in the widget's coordinates.
  QRect pictureRect() const;
  bool hasPicture() const { return !_pixmap.isNull(); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _path;
  QPixmap _pixmap;
};

// The delay row of both pages: the label on the left (two lines at most), the delay and a
// chevron on the right; a tap anywhere picks the delay.
class TimingOffRow final : public QWidget {
  Q_OBJECT

 public:
  // The delay is drawn in `valueRole` of the theme: the guide's secondary text, the bound-host
  // page's tertiary one.
  TimingOffRow(const QString& label, PexaThemeExtension::Role valueRole, std::function<void()> onTap,
               QWidget* parent = nullptr);

  void setValue(const QString& text);
  QString value() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> _onTap;
  vn::kit::KitText* _value = nullptr;
};

// A numbered step of the guide: a card with the blue badge, the title, an optional
// "link text View" line, and the content under it.
class GuideStepItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int step = 1;
    QString title;
    std::optional<QString> linkText;
    std::function<void()> linkAction;
    // Taken over.
    QWidget* content = nullptr;
  };

  explicit GuideStepItemWidget(Options options, QWidget* parent = nullptr);

  vn::kit::KitText* titleText() const { return _title; }
  // The "View" link; none without both link text and action.
  QWidget* link() const { return _link; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  vn::kit::KitText* _title = nullptr;
  QWidget* _link = nullptr;
};

// A numbered step of the bound-host page: no card; the badge, the title view or text, and the
// content under it.
class UnbindStepItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int step = 1;
    std::optional<QString> title;
    // Taken over; wins over `title`.
    QWidget* titleView = nullptr;
    QWidget* content = nullptr;
  };

  explicit UnbindStepItemWidget(Options options, QWidget* parent = nullptr);
};

// The guide's content: the banner, "Remote Power On" with its two steps and "Remote Gentle Power
// Off" with its two.
class ShutdownGuideView final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool isPowerStrip = false;
    qint64 index = 0;
    // Taken over.
    QWidget* timingOffRow = nullptr;
    std::function<void()> openAcRecoveryHelp;
  };

  explicit ShutdownGuideView(Options options, QWidget* parent = nullptr);

  QList<GuideStepItemWidget*> steps() const { return _steps; }
  QList<GuideStepImage*> images() const { return _images; }

 private:
  QList<GuideStepItemWidget*> _steps;
  QList<GuideStepImage*> _images;
};

// How to set up a host bound to a socket or an outlet so that it powers on and shuts down gently
// from the app, with the outlet's shutdown delay. Ends through its back action, by the back
// button or "Complete" (enabled once "Completed the above settings" is ticked).
class ShutdownGuideWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kCloseMs = 220;
  // How far right the page moves while it fades out on an animated close.
  static constexpr double kCloseShift = 0.03;

  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    qint64 index = 0;
    std::function<void()> onBack;
    // Fades out before calling the back action (the page pushed as a route of its own).
    bool animatedClose = false;
  };

  explicit ShutdownGuideWidget(Options options, QWidget* parent = nullptr);
  ~ShutdownGuideWidget() override;

  int delayHours() const { return _hours; }
  int delayMinutes() const { return _minutes; }
  bool completed() const { return _completed; }
  bool closing() const { return _closing; }

  PexaCheckbox* checkbox() const { return _checkbox; }
  ListItemButton* completeButton() const { return _complete; }
  QWidget* backButton() const { return _back; }
  TimingOffRow* timingOffRow() const { return _timingOff; }
  ShutdownGuideView* view() const { return _view; }
  QWidget* content() const { return _content; }
  vn::kit::KitAnimationController* closeController() const { return _closeController; }

  void _syncTimingOffFromHardware();
  QString _formatTimingOffDuration() const;
  void _pickTimingOffDuration();
  void _closeAndBack();
  // The delay the device took.
  void storeDelay(int hours, int minutes);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setCompleted(bool value);
  void applyClose();

  Options _options;
  int _hours = 0;
  int _minutes = 0;
  bool _completed = false;
  bool _closing = false;
  bool _closeDone = false;
  vn::kit::KitAnimationController* _closeController = nullptr;
  QWidget* _content = nullptr;
  QWidget* _back = nullptr;
  ShutdownGuideView* _view = nullptr;
  TimingOffRow* _timingOff = nullptr;
  PexaCheckbox* _checkbox = nullptr;
  ListItemButton* _complete = nullptr;

  Q_DISABLE_COPY_MOVE(ShutdownGuideWidget)
};
