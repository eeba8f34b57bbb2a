#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "home_fastcode_view_model.h"
#include "navigation_view_model.h"

class ClientConnectViewModel;
class HomeViewModel;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVariantAnimation;

// A row of small dots standing for a hidden ID or code; `spaceNum` widens the gap between groups.
class FastcodeDotsWidget final : public QWidget {
  Q_OBJECT

 public:
  FastcodeDotsWidget(int count, int spaceNum, QWidget* parent = nullptr);
  void setWeak(bool weak);
  bool weak() const { return _weak; }
  int count() const { return _count; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int _count;
  int _spaceNum;
  bool _weak = true;
};

// The refresh-rule link's arrow: points down, and turns half a turn in 300 ms while the menu is
// open (and back when it closes). A press on it is a press on the link.
class FastcodeRuleArrow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTurnMs = 300;

  explicit FastcodeRuleArrow(QWidget* parent = nullptr);
  // Turns to 180 degrees (open) or back to 0, from wherever it is.
  void turnTo(bool open);
  // Degrees, 0 pointing down.
  qreal angle() const { return _angle; }
  QVariantAnimation* animation() const { return _turn; }

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QVariantAnimation* _turn = nullptr;
  qreal _angle = 0;
  bool _open = false;
};

// This device's ID and verification code on the home page: the ID column with its copy icon, the
// code column with the refresh-rule menu, the show, copy and edit icons and the code input with
// its error line. Rebuilds on every notice of the home view model and the connect view model.
class HomeFastcodeWidget final : public QWidget, public IMainNavigationListener {
  Q_OBJECT

 public:
  HomeFastcodeWidget(HomeViewModel& home, ClientConnectViewModel& connect, QWidget* parent = nullptr);
  ~HomeFastcodeWidget() override;

  HomeFastcodeEditor& editor() { return *_editor; }
  QLabel* idText() const { return _idText; }
  FastcodeDotsWidget* idDots() const { return _idDots; }
  QToolButton* idCopy() const { return _idCopy; }
  QLabel* codeText() const { return _codeText; }
  FastcodeDotsWidget* codeDots() const { return _codeDots; }
  QPushButton* ruleLink() const { return _ruleLink; }
  FastcodeRuleArrow* ruleArrow() const { return _ruleArrow; }
  QToolButton* eye() const { return _eye; }
  QToolButton* codeCopy() const { return _codeCopy; }
  QToolButton* edit() const { return _edit; }
  QLineEdit* input() const { return _input; }
  QLabel* errorText() const { return _errorText; }
  QPushButton* generateLink() const { return _generate; }
  // The refresh-rule menu: a panel of the window's own, above the page, with one entry a rule.
  QWidget* ruleMenu() const { return _ruleMenu; }
  const QList<QPushButton*>& ruleItems() const { return _ruleItems; }
  void closeRuleMenu();
  QMenu* editMenu() const { return _editMenu; }

  // Opens the menus without a click (tests and the screen scene).
  void openRuleMenu();
  void openEditMenu();
  void copyFastcode();

  // A change of the main destination closes the refresh-rule menu.
  void callbackMainNavigatioChange(DestinationHandlerType type) override;

  // Called in place of the sign-in dialog when set (tests); otherwise a modal dialog is shown.
  std::function<void()> loginGuideOverride;
  // A button of the sign-in dialog: the sign-in page (`login`) or the registration page.
  void loginGuideChoice(bool login);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void showLoginGuide();
  bool linkFailed() const;

  QPointer<HomeViewModel> _home;
  QPointer<ClientConnectViewModel> _connect;
  std::unique_ptr<HomeFastcodeEditor> _editor;
  QLabel* _idCaption = nullptr;
  QLabel* _idText = nullptr;
  FastcodeDotsWidget* _idDots = nullptr;
  QToolButton* _idCopy = nullptr;
  QPushButton* _ruleLink = nullptr;
  FastcodeRuleArrow* _ruleArrow = nullptr;
  QLabel* _codeText = nullptr;
  FastcodeDotsWidget* _codeDots = nullptr;
  QToolButton* _eye = nullptr;
  QToolButton* _codeCopy = nullptr;
  QToolButton* _edit = nullptr;
  QWidget* _editRow = nullptr;
  QLineEdit* _input = nullptr;
  QToolButton* _close = nullptr;
  QWidget* _errorRow = nullptr;
  QLabel* _errorText = nullptr;
  QPushButton* _generate = nullptr;
  QWidget* _ruleMenu = nullptr;
  QList<QPushButton*> _ruleItems;
  QMenu* _editMenu = nullptr;
  bool _syncingInput = false;
  // The input method was switched to English for the code input.
  bool _englishInput = false;
};
