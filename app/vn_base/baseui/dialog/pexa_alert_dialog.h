#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "button/pexa_button_options.h"
#include "dialog/alert_dialog_model.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_corners.h"
#include "kit/kit_paint.h"

class QScrollArea;
class QVBoxLayout;

// The app's standard alert card: an optional header (level glyph, title, close glyph), a body
// that scrolls when it is taller than the card allows (one or two lines of text, or the caller's
// widget) and a footer with cancel, sure and an optional do-not-remind checkbox.
//
// The card is only the card: a caller shows it as a dialog page (showKitDialog) and closes it
// itself. Its buttons call the caller's callbacks and never close anything; only the close glyph
// closes the page (through the router unless isRouterMode is false), unless closeCallback
// replaces that.
//
// Windows narrower than 448 get the narrow layout: centred header without close glyph, the
// content line only, and buttons that share the row up to 184 pixels each. The window's size is
// read on every change of it, so the card follows a resize. Widgets passed in the options are
// taken over; the same widget passed again on setOptions stays as it is (a field keeps its text
// and its focus).
class PexaAlertDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kNarrowBelowWidth = 448;
  // Room around the card for its border and shadow (offset 1, blur 10, spread 2).
  static constexpr int kShadowMargin = 14;

  struct Options {
    // Whose theme colours the default body texts (none: the dialog's own).
    QPointer<QWidget> context;
    std::optional<QString> title;
    std::optional<QColor> titleColor;
    std::optional<Level> level;
    std::optional<PexaIconData> iconData;
    std::optional<QColor> iconColor;
    bool showCloseButton = true;
    std::optional<QColor> closeIconColor;
    std::function<void()> closeCallback;
    bool isRouterMode = true;
    std::optional<QMargins> headerPadding;
    bool showHeader = true;
    QWidget* headerWidget = nullptr;
    std::optional<QString> content;
    std::optional<QString> tipText;
    QWidget* bodyWidget = nullptr;
    std::optional<QMargins> bodyPadding;
    bool showFooter = true;
    QWidget* footWidget = nullptr;
    std::optional<QString> cancelText;
    std::optional<QString> sureText;
    bool showCancelBtn = true;
    bool showSureBtn = true;
    std::function<void()> cancelCallback;
    std::function<void()> sureCallback;
    std::optional<BtnType> sureBtnType;
    std::optional<bool> sureBtnDisabled;
    std::optional<BtnThemeColor> sureBtnThemeColor;
    std::optional<BtnThemeColor> cancelBtnThemeColor;
    bool showDontRemind = false;
    std::optional<QString> dontRemindText;
    bool dontRemindValue = false;
    std::function<void(bool)> onDontRemindChanged;
    double footerHeight = 64;
    std::optional<QMargins> footerPadding;
    vn::kit::KitCorners footerBorderRadius;
    std::optional<QColor> bgColor;
    // Replaces colour, border, corners and shadow of the card.
    std::optional<vn::kit::KitBoxDecoration> decoration;
    std::optional<QMargins> padding;
    std::optional<double> width;
    // Carried for the caller; no layout reads it.
    std::optional<double> height;
    double minHeight = 64;
    double maxHeight = 640;
    QWidget* centerModalWidget = nullptr;
  };

  explicit PexaAlertDialog(Options options, QWidget* parent = nullptr);
  ~PexaAlertDialog() override;

  const Options& options() const { return _options; }
  // The owner rebuilding the dialog with new parameters.
  void setOptions(Options options);

  bool isNarrowLayout() const { return _narrow; }
  // The card's box (border and shadow lie outside it), in the dialog's coordinates.
  QRect cardRect() const;
  // The widget that holds the card's parts, at cardRect().
  QWidget* card() const { return _box; }
  // The card's size limits for a window of `windowSize`.
  static QSize minimumCardSize(const Options& options, const QSize& windowSize);
  static QSize maximumCardSize(const Options& options, const QSize& windowSize);

  // The parts shown now (none when absent).
  QWidget* header() const { return _header; }
  QWidget* footer() const { return _footer; }
  QScrollArea* body() const { return _scroll; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply();
  void applyHeader();
  void applyBody();
  void applyFooter();
  void releaseDropped(const Options& old);
  void watchWindow();
  QSize windowSize() const;
  QSize cardSize() const;
  QMargins cardPadding() const;
  QColor background() const;

  Options _options;
  bool _narrow = false;
  bool _sureFocused = false;
  QPointer<QWidget> _watchedWindow;
  QWidget* _box = nullptr;
  QVBoxLayout* _column = nullptr;
  QWidget* _header = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _bodyFrame = nullptr;
  QWidget* _footer = nullptr;
  QWidget* _defaultBody = nullptr;

  Q_DISABLE_COPY_MOVE(PexaAlertDialog)
};
