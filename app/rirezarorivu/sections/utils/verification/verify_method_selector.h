#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

#include "verify_method.h"

class PexaInput;
class PexaPopupMenu;

// The read-only field that shows the chosen verification method, with its down arrow and the
// method menu below it (as wide as the field, items 40 high, at most 300 high). A tap on the
// field or the arrow asks the owner, who rebuilds the list and decides whether the menu opens.
class VerifyMethodSelector final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onOpenRequested;
    std::function<void(VerifyMethod method)> onItemTapped;
  };

  static constexpr int kWidth = 360;

  explicit VerifyMethodSelector(Options options, QWidget* parent = nullptr);
  ~VerifyMethodSelector() override;

  void setMethods(QList<VerifyMethodModel> methods, VerifyMethod selected);
  const QList<VerifyMethodModel>& methods() const { return _methods; }
  void setLabel(const QString& label);
  QString label() const;
  void setArrowVisible(bool visible);
  void showMenu();
  void hideMenu();

  PexaInput* field() const { return _field; }
  QWidget* arrow() const { return _arrow; }
  PexaPopupMenu* menu() const { return _menu; }

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildMenu();

  Options _options;
  PexaInput* _field = nullptr;
  QWidget* _arrow = nullptr;
  PexaPopupMenu* _menu = nullptr;
  QList<VerifyMethodModel> _methods;
  VerifyMethod _selected = VerifyMethod::phone;

  Q_DISABLE_COPY_MOVE(VerifyMethodSelector)
};
