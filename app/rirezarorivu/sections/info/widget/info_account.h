#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

// What the account centre's header does beyond itself; the defaults are the real owners (the
// navigation rail, the event bus, the host list's about panel).
struct InfoAccountServices {
  // Opens the settings' account section and closes the account centre panel.
  std::function<void(QWidget* context)> goToAccountSetup;
};

// The header of the account centre: the signed-in account's name with a shortcut to the
// settings' account page. (The desktop frame asks for no QR scanner button.)
class InfoAccount final : public QWidget {
  Q_OBJECT

 public:
  explicit InfoAccount(QWidget* parent = nullptr, InfoAccountServices services = defaultServices());
  ~InfoAccount() override;

  static InfoAccountServices defaultServices();
  // The whole name when it has 15 or more characters; "" otherwise.
  static QString tooltipFor(const QString& name);

  void rebuild();
  QLabel* nameLabel() const { return _name; }
  QWidget* setupButton() const { return _setup; }
  void goToAccountMgrSetup();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The name at its own width, cut with an ellipsis when the row has less room.
  void fitName();

  InfoAccountServices _services;
  QString _fullName;
  QLabel* _name = nullptr;
  QWidget* _setup = nullptr;
};
