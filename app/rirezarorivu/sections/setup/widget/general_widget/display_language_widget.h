#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "display_language_model.h"

class PexaPopupMenu;
class QLabel;

// The display-language block. In the settings-window form a read-only field shows the current
// language and opens the menu of the nine entries below itself; in the list form each entry is a
// row with a check mark on the current one. A choice goes to the locale controller, which applies
// it at once (and does nothing for the language already in force).
class DisplayLanguageWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    std::function<LanguageState()> state;
    std::function<void(vn::sections::LanguageType type)> changeLocale;
    // Connects `refresh` to the controller's locale and follow-system changes (a no-op in tests).
    std::function<void(QWidget* owner, std::function<void()> refresh)> listen;

    static Services defaults();
  };

  static constexpr int kFieldWidth = 360;
  static constexpr int kItemHeight = 40;
  static constexpr int kRowHeight = 44;
  static constexpr int kMenuMaxHeight = 300;

  explicit DisplayLanguageWidget(bool isList, Services services = Services::defaults(), QWidget* parent = nullptr);

  // The text of the current language, as the field shows it.
  QString fieldText() const;
  PexaPopupMenu* menu() const { return _menu; }
  QWidget* field() const { return _field; }
  // The list form's rows, in order.
  QList<QWidget*> rows() const { return _rows; }
  void refresh();
  // The menu's height: every entry, at most kMenuMaxHeight.
  static int menuHeight();

 private:
  QWidget* buildMenu();
  void choose(vn::sections::LanguageType type);
  void buildList();

  bool _isList;
  Services _services;
  QWidget* _field = nullptr;
  QLabel* _fieldText = nullptr;
  PexaPopupMenu* _menu = nullptr;
  QWidget* _listHost = nullptr;
  QList<QWidget*> _rows;
};

// The general page's display-language section: the block in its settings-window form.
class DisplayLanguageSetupWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DisplayLanguageSetupWidget(QWidget* parent = nullptr);

  DisplayLanguageWidget* block() const { return _block; }

 private:
  DisplayLanguageWidget* _block = nullptr;
};
