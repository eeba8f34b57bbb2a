#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "input/input_size.h"
#include "select/pexa_select_input_type_model.h"

class PexaInput;
class PexaPopupMenu;
class SelectArrow;

namespace vn::toolkit {
class Timer;
}

// A field that offers a fixed list of options in a popup select menu. Its display part is a
// PexaInput that shows the chosen label and takes no typing; the arrow at its end and a tap on the
// field open the menu, as wide as the field (at most 400). After it is first shown, and again
// after a new list of options, it picks the first option marked isDefault (else the first one) by
// itself; the select keeps its selection. A disabled option selects nothing and is reported
// instead. The select is its own focus node.
class PexaSelectInput final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void(const QString& value)> onChanged;
    QList<PexaSelectInputTypeModel> options;
    QString placeholder = QStringLiteral("please Selector");
    // Taken over by the select.
    QWidget* prefix = nullptr;
    InputSize size = InputSize::largest;
    // The disabled look, and the menu never opens.
    bool enabledStyle = false;
    QPointF offset{0, 6};
    // Fractions of the size, as PexaPopupMenu takes them.
    QPointF targetAnchor{0.5, 1};
    QPointF followerAnchor{0.5, 0};
    // The automatic first choice calls the owner's callbacks.
    bool isTriggerOnChangedFirst = true;
    // Without an option marked isDefault the automatic choice takes the first option; false
    // leaves the field empty instead (a stored value that names no option shows as none).
    bool pickFirstWithoutDefault = true;
    std::function<void(const PexaSelectInputTypeModel&)> onSelectDisableOption;
  };

  static constexpr double kMenuMaxWidth = 400;

  explicit PexaSelectInput(Options options, QWidget* parent = nullptr);
  ~PexaSelectInput() override;

  const Options& options() const { return _options; }
  // A new list of options leads to a new first choice, even one equal to the last; the list of
  // options() passed back (other parameters changed) is not new.
  void setOptions(Options options);

  // Closes the menu when it is open.
  void hideOverlay();

  bool menuOpen() const { return _menuOpen; }
  const QString& selectedValue() const { return _selectedValue; }
  double popupWidth() const { return _popupWidth; }
  PexaInput* field() const { return _field; }
  PexaPopupMenu* menu() const { return _menu; }
  // None without options.
  QWidget* arrow() const;

 protected:
  // QWidget
  void focusInEvent(QFocusEvent* event) override;

 private:
  // Every read goes through this: a non-const access would detach the list from the owner's copy,
  // and the identity of the list is what tells a new list from the one already held.
  const QList<PexaSelectInputTypeModel>& optionList() const { return _options.options; }
  void applyField();
  void open();
  void measure();
  QWidget* buildMenu();
  void firstChoice();
  void scheduleFirstChoice();
  void selectVerifyType(const PexaSelectInputTypeModel& option, bool isTriggerOnChanged = true);
  void setMenuOpen(bool open);

  Options _options;
  PexaInput* _field = nullptr;
  PexaPopupMenu* _menu = nullptr;
  QPointer<SelectArrow> _arrow;
  bool _menuOpen = false;
  QString _selectedValue;
  double _popupWidth = 0;
  bool _firstChoicePending = false;
  std::unique_ptr<vn::toolkit::Timer> _openTimer;

  Q_DISABLE_COPY_MOVE(PexaSelectInput)
};

using PexaSelectInputState = PexaSelectInput;
