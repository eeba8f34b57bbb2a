#pragma once

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "pexa_entry_sync_wrapper.h"
#include "pexa_plugin_ui_indicator_helper.h"
#include "plugin_item.h"

class BoolValueNotifier;
class QLabel;
class VNHost;
class VNHostMgr;

// The introduction card of a product tile: a picture area, the title and the description. It
// lets the pointer through, so it never takes the hover away from its tile.
class PexaProductHoverCard final : public QWidget {
  Q_OBJECT

 public:
  PexaProductHoverCard(QString title, QString description, QString imagePath, int glyph, QWidget* parent = nullptr);
  QString title() const { return _title; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _title;
  QString _image;
  int _glyph = 0;
};

// Shows the introduction card beside (or above) its child in the window while the pointer rests
// on it. A generation counter makes a show still waiting for its turn stop when the pointer has
// left in between.
class PexaProductHoverTip final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCardWidth = 280;
  static constexpr int kImageHeight = 158;
  static constexpr int kGap = 8;
  static constexpr int kEstimatedHeight = 296;

  PexaProductHoverTip(QWidget* child, QString title, QString description, QString imagePath, int glyph, bool enabled,
                      QWidget* parent = nullptr);
  ~PexaProductHoverTip() override;

  // Where the card of height `h` goes for a child at `tile` (window coordinates) in a window of
  // `screen` size with `insets`: beside on the left, else centred above; clamped to the window.
  static QPoint _updatePosition(const QRect& tile, const QSize& screen, const QMargins& insets, int h);

  void setEnabledTip(bool enabled);
  bool isTipEnabled() const { return _enabled; }
  bool isVisibleTip() const { return _visible; }
  PexaProductHoverCard* card() const { return _card; }
  void _showTip();
  void _hideTip();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QString _title;
  QString _description;
  QString _image;
  int _glyph = 0;
  bool _enabled = false;
  bool _visible = false;
  int _generation = 0;
  QPointer<PexaProductHoverCard> _card;
};

// One product tile: the icon above its caption, a status dot at the top right, a hover
// highlight; a tap anywhere runs its action.
class PexaProductEntryItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString label;
    QString hoverTitle;
    QString hoverDescription;
    QString hoverImage;
    int glyph = 0;
    PexaPluginUiIndicator indicator = PexaPluginUiIndicator::off;
    bool showHoverTip = false;
    std::function<void()> onTap;
  };

  explicit PexaProductEntryItemWidget(Options options, QWidget* parent = nullptr);
  const Options& options() const { return _options; }
  PexaProductHoverTip* hoverTip() const { return _tip; }
  // The dot's colour for an indicator: the disabled grey, the alert colour or green.
  static QColor dotColor(PexaPluginUiIndicator indicator);

  QSize sizeHint() const override;

 private:
  class Body;
  Options _options;
  PexaProductHoverTip* _tip = nullptr;
};

// What the product entries reach outside themselves; the defaults are the real owners.
struct PexaProductEntryServices {
  std::function<void(const QString& page, const QString& action, const QString& value)> track;
  std::function<void(QWidget* context, std::shared_ptr<VNHost> host)> openNetworkDialog;
  std::function<void(QWidget* context, std::shared_ptr<VNHost> host)> openMapping;
  std::function<QCoro::Task<bool>(const QWidget* context)> versionTooLow;
  std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<VNHost> host, PluginItemModel item)> pluginItemConnect;
  std::function<BoolValueNotifier*()> qflHasEverEnabled;
  std::function<BoolValueNotifier*()> fncHasEverEnabled;
  std::function<BoolValueNotifier*(const QString& remoteId)> qflEnabledOf;
  std::function<BoolValueNotifier*(const QString& remoteId)> fncEnabledOf;
  std::function<void(const QString& remoteId, bool isSelfClient)> syncQfl;
  FncEntrySyncWrapper::Sync syncFnc;
  VNHostMgr* hostMgr = nullptr;

  static PexaProductEntryServices& hooks();
  // The hooks with the defaults filled in.
  static PexaProductEntryServices resolved();
};

// The partner products' tiles of a host's feature grid.
class PexaProductEntryRowWidget final {
 public:
  PexaProductEntryRowWidget() = delete;

  static constexpr int kNetworkGlyph = 59041;
  static constexpr int kMappingGlyph = 59244;
  static constexpr int kDesktopGlyph = 59253;

  // Online or this PC, and a personal Windows client.
  static bool canShowOnHost(const VNHost& host);
  // None, one or two tiles, networking first.
  static QList<QWidget*> buildGridItems(QWidget* context, const std::shared_ptr<VNHost>& host);
  static QCoro::Task<> _showVersionTooLowGuide(QWidget* context, std::shared_ptr<VNHost> host);
};

// "Peer version too low": closed with true by "Remote Now", false by its close button.
class PexaProductVersionTooLowDialog final {
 public:
  static QCoro::Task<bool> show(const QWidget* context);
};

// This PC's two product rows in its detail panel: a label and "Enable" or "Modify".
class PexaProductLocalEntrySection final : public QWidget {
  Q_OBJECT

 public:
  explicit PexaProductLocalEntrySection(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);
  QLabel* qflAction() const { return _qflAction; }
  QLabel* fncAction() const { return _fncAction; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();

  std::shared_ptr<VNHost> _host;
  PexaProductEntryServices _services;
  QLabel* _qflAction = nullptr;
  QLabel* _fncAction = nullptr;
};
