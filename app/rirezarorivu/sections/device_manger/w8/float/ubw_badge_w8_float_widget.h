#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "w8_upgrade_mgr.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class W8DesktopVM;
class W8DevInfo;
class W8TextureWidget;

// The box's name in the about page: the name on one line (cut with an ellipsis past 148 px, the
// full name then a tooltip) and an edit button; editing is a field of at most 20 characters whose
// submission stores the name on the box and, when the box took it, in this engine's identity.
class TextFieldExample final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxShownWidth = 148;
  static constexpr int kMaxLength = 20;
  static constexpr int kTooltipDelayMs = 500;

  explicit TextFieldExample(QString name, QWidget* parent = nullptr);
  ~TextFieldExample() override;

  // The parent's name changed: both the shown and the saved name follow.
  void setName(const QString& name);
  bool displayMode() const { return _displayMode; }
  QString currentText() const { return _currentText; }
  QString savedName() const { return _savedName; }
  QLabel* nameLabel() const { return _label; }
  QPushButton* editButton() const { return _edit; }
  QLineEdit* field() const { return _field; }

  void startEditing();
  void submit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> upload(QString name);
  void refresh();

  QString _name;
  QString _savedName;
  QString _currentText;
  bool _displayMode = true;
  QLabel* _label = nullptr;
  QPushButton* _edit = nullptr;
  QLineEdit* _field = nullptr;
  QTimer* _tooltipTimer = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The float window's preview: the failure lines when the capture failed, else the full-screen
// button over the box's live picture, or over the no-video picture while there is no signal.
class VideoPage final : public QWidget {
  Q_OBJECT

 public:
  VideoPage(W8DevInfo& devInfo, bool noVideo, W8DesktopVM& desktopVM, QWidget* parent = nullptr);

  QPushButton* fullScreenButton() const { return _fullScreen; }
  bool showsFailure() const;
  // The box's live picture is shown (a video signal and an open capture).
  bool showsLive() const;
  W8TextureWidget* liveView() const { return _live; }

 Q_SIGNALS:
  void fullScreenRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  W8DevInfo& _devInfo;
  W8DesktopVM& _desktopVM;
  QLabel* _failure = nullptr;
  QPushButton* _fullScreen = nullptr;
  W8TextureWidget* _live = nullptr;
  bool _makingLive = false;
};

// The float window's details: model, name, serial number, firmware version and output resolution.
// "Check version" leads into the box's firmware upgrade, whose views (offer, progress, success,
// failure) take the details' place.
class AboutPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kProgressIntervalMs = 500;

  explicit AboutPage(W8DevInfo& devInfo, QWidget* parent = nullptr);
  ~AboutPage() override;

  TextFieldExample* nameEditor() const { return _name; }
  QRadioButton* choice1080() const { return _1080; }
  QRadioButton* choice720() const { return _720; }
  QString selectedResolution() const { return _selected; }
  // The radio choice "1080P" or "720P".
  void chooseResolution(const QString& choice);

  // Tries the quality, reopening the capture at it when the box refuses; gives whether it took.
  static QCoro::Task<bool> setVideoQuality(QString choice);
  static QCoro::Task<bool> trySetQuality(QString choice);

  // ---- The firmware upgrade (extension_upgrade_on_about_page.cpp) ----
  UpgradeProcessType processType() const { return _processType; }
  int progress() const { return _progress; }
  bool showInfoDuringUpgrade() const { return _showInfoDuringUpgrade; }
  bool progressTimerActive() const;
  // The details, or the upgrade view shown in their place.
  QWidget* shownView() const;
  QWidget* details() const { return _details; }
  QPushButton* checkVersionButton() const { return _check; }
  QString offeredVersion() const;
  // "Check version": the release record against the box's version.
  QCoro::Task<> checkW8Version();
  // "Upgrade now": download, hand-over to the box, then the progress poll.
  QCoro::Task<> startUpgrade();
  // One progress query: the percent shown, or below 0 for a failed upgrade.
  QCoro::Task<int> handleUpgradeProgress();
  QCoro::Task<> upgradeProgressTick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  void buildUpgradeView();
  QWidget* makeUpgradeView(UpgradeProcessType type);
  QWidget* viewFrame(std::function<void()> back);
  void goBack(std::function<void()> action);
  void failUpgrade();
  void startProgressTimer();
  QCoro::Task<> completeUpgradeProcess();

  UpgradeProcessType _processType = UpgradeProcessType::upgradeUnStart;
  bool _showInfoDuringUpgrade = false;
  std::unique_ptr<W8UpgradeMgr> _upgradeMgr;
  int _progress = 0;
  QTimer* _progressTimer = nullptr;
  QWidget* _details = nullptr;
  QPointer<QWidget> _upgradeView;
  QPushButton* _check = nullptr;
  // The version the success view names: the offered one, or the box's own after a failed check.
  QString _offeredVersion;
  bool _adoptedRunningUpgrade = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  W8DevInfo& _devInfo;
  TextFieldExample* _name = nullptr;
  QLabel* _sn = nullptr;
  QLabel* _version = nullptr;
  QRadioButton* _1080 = nullptr;
  QRadioButton* _720 = nullptr;
  void applyChoiceLook();
  QButtonGroup* _group = nullptr;
  QString _selected;
};

// The box's float window (345 × 240, key code "badgeW8FloatWndView"): a top bar with the two tabs
// and a close icon over the preview or the details. It also initialises the box on "initW8Device"
// and reads the box's details every 3 seconds for the main window and the control view.
class UbwBadgeW8FloatWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDevInfoIntervalMs = 3000;

  explicit UbwBadgeW8FloatWidget(QWidget* parent = nullptr);
  ~UbwBadgeW8FloatWidget() override;

  int tabIndex() const { return _tabIndex; }
  VideoPage* videoPage() const;
  AboutPage* aboutPage() const;
  QPushButton* viewTab() const { return _viewTab; }
  QPushButton* aboutTab() const { return _aboutTab; }
  QPushButton* closeButton() const { return _close; }
  bool devInfoTimerActive() const;

  QCoro::Task<> initData();
  QCoro::Task<> openCamera();
  QCoro::Task<> getW8DevInfoTick();
  QCoro::Task<> fullScreen();
  void selectTab(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QCoro::Task<> startKmProxy();
  QCoro::Task<> readDevInfoAtStart();
  QCoro::Task<> requestControlView();
  QCoro::Task<> aboutTabChosen();
  QCoro::Task<> hideSelf();
  void rebuild();

  int _tabIndex = 0;
  QTimer* _devInfoTimer = nullptr;
  bool _firstInit = true;
  bool _kmProxyRetryArmed = false;
  QString _lastTitle;
  QPushButton* _viewTab = nullptr;
  QPushButton* _aboutTab = nullptr;
  QPushButton* _close = nullptr;
  QPointer<QWidget> _page;
  bool _applyingLook = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
