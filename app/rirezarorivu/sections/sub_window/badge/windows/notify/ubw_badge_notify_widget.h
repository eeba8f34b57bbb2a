#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "ubw_reset_frame.h"

class PexaIconButton;
class QLabel;
class QVBoxLayout;

// The start data of the news notice.
class UbwBadgeNotifytModel final : public AppWindowBaseModel {
 public:
  UbwBadgeNotifytModel();

  std::optional<QString> messageTitle;
  std::optional<QString> mesageContent;
  std::optional<QString> strAction;
  std::optional<QString> strUrl;
  std::optional<QString> strBtn;
  std::optional<bool> multItem;

  static UbwBadgeNotifytModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
  bool hasLink() const;
};

class UBWBadgeNotifyVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 340;

  UBWBadgeNotifyVM(qint64 windowId, std::shared_ptr<UbwBadgeNotifytModel> model, QObject* parent = nullptr);
  qint64 windowId() const { return _windowId; }
  // The size computed without the laid-out content: 66 in list mode, else 64 + the text's height
  // (+ 56 with a link), at the top right of the full screen read at engine start.
  QCoro::Task<> updateWindowSize(QString text);
  // The window for a content box `height` high: 340 x height + 2, 20 from the top and right.
  QCoro::Task<> placeForContent(double height);
  double lastHeight() const { return _lastHeight; }

 private:
  qint64 _windowId;
  std::shared_ptr<UbwBadgeNotifytModel> _model;
  double _lastHeight = 0;
};

// The title bar of the news notice: the logo, the title cut with an ellipsis and the close mark.
class UbwTitleBarNotifyWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwTitleBarNotifyWidget(std::optional<QString> title, std::function<void()> onClose, QWidget* parent = nullptr);
  void setTitle(std::optional<QString> title);
  QString titleText() const { return _full; }
  PexaIconButton* closeMark() const { return _close; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* _title = nullptr;
  PexaIconButton* _close = nullptr;
  QString _full;
};

// The news notice: the first message alone (title, text and an optional link), then a list of
// message kinds with counts as further messages arrive.
class UbwBadgeNotifyWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeNotifyWidget(const QCborMap& argument, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeNotifyWidget() override;

  UBWBadgeNotifyVM& viewModel() { return *_baseVM; }
  const UbwBadgeNotifytModel& model() const { return *_windowM; }
  UbwTitleBarNotifyWidget* titleBar() const { return _titleBar; }
  QWidget* content() const { return _content; }
  // The shown message text, link label and list cards ({title, count}).
  QString messageText() const;
  QString linkText() const;
  QList<std::pair<QString, QString>> cards() const;

  // What a tap on the link, on a card and on the close mark runs.
  QCoro::Task<> _handleSingleClick();
  QCoro::Task<> _handleMuiltClick();
  QCoro::Task<> _handleClose();
  void _handleUpdate(const QCborMap& map);
  // The analytics value of the link: its "redirect_id", else the whole address; none when the
  // address is not valid.
  static std::optional<QString> trackValue(const std::optional<QString>& strUrl);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void _calculateHeightAndRefresh();
  void _doTrackValue(const QString& action);
  QCoro::Task<> closeByWindowId();

  std::shared_ptr<UbwBadgeNotifytModel> _windowM;
  std::unique_ptr<UBWBadgeNotifyVM> _baseVM;
  QList<std::pair<QString, QString>> _notifyinfos;  // kind, JSON text of the item
  QString _listenerTarget;
  UbwTitleBarNotifyWidget* _titleBar = nullptr;
  QWidget* _content = nullptr;
  QVBoxLayout* _column = nullptr;
  QWidget* _body = nullptr;
  QLabel* _message = nullptr;
  QLabel* _link = nullptr;
  bool _closing = false;
  QList<std::pair<QString, QString>> _cards;
};
