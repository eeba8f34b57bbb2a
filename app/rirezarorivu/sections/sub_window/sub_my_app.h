#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>

#include "multi_window.h"
#include "pexa_theme_mode.h"
#include "ub_root_type.h"

class PexaTheme;
class QStackedLayout;
class SubRootPage;
class ThemeWebProvider;

// The root of a sub-window engine: reads the start data, records the engine, takes the main
// window's proxy and account facts, builds the root screen of its kind and follows the language
// and theme the main window sends.
class SubMyApp final : public QWidget {
  Q_OBJECT

 public:
  // `arguments`: "multi_window", the window id, the start data (JSON text, may be empty).
  explicit SubMyApp(QStringList arguments, QWidget* parent = nullptr);
  ~SubMyApp() override;

  QString windowId() const { return _windowId; }
  QCborMap argument() const { return _argument; }
  UBRootType rootType() const { return _rootType; }
  QString keyCode() const { return _keyCode; }
  // The mode name the window shows ("light", "dark", "system").
  QString themeMode() const { return PexaThemeModes::modeName(_themeMode); }
  // The engine's locale text ("zh", "zh_TW").
  QString currentLocale() const;
  // The window's theme holder, once started; the web pages' mode name.
  PexaTheme* theme() const { return _theme; }
  ThemeWebProvider& themeWebProvider() const { return *_themeWeb; }
  bool isSplitScreen() const { return _isSplitScreen; }
  qint64 pluginId() const { return _pluginId; }
  qint64 channelId() const { return _channelId; }
  int buildCount() const { return _buildCount; }
  std::optional<int> clientIdx() const { return _clientIdx; }
  // The root screen once built (inside the page holders).
  QWidget* body() const { return _body; }

 Q_SIGNALS:
  // The themed window with its root screen is shown (the build counter went up).
  void built();

 private:
  void initState(const QStringList& arguments);
  void takeSplitValues(const QCborMap& startData);
  void recordOwnEntry(bool subWindowIsMoreDefault);
  QCoro::Task<QCborValue> preStart(QCborMap payload);
  void start(const QCborMap& startData);
  QCoro::Task<> initData();
  void build();

  QString _windowId;
  QCborMap _argument;
  UBRootType _rootType = UBRootType::unknown;
  std::unique_ptr<vn::toolkit::WindowController> _windowController;
  int _buildCount = 0;
  QString _keyCode;
  PexaThemeMode _themeMode = PexaThemeMode::light;
  PexaTheme* _theme = nullptr;
  ThemeWebProvider* _themeWeb = nullptr;
  bool _isSplitScreen = false;
  qint64 _pluginId = -1;
  qint64 _channelId = -1;
  std::optional<int> _clientIdx;
  QStackedLayout* _stack = nullptr;
  QWidget* _body = nullptr;
  SubRootPage* _root = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(SubMyApp)
};
