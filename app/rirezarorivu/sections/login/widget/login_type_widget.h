#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "login_common.h"

class LoginTypeItem;

namespace vn::kit {
class OverlayEntry;
class TapRegion;
}  // namespace vn::kit
namespace vn::toolkit {
class Timer;
}

// The sign-in kinds of the sign-in screens, shared by every switcher of the engine: the two base
// entries, completed once with the messenger (second) and the app scan (last).
QList<LoginTypeItemModel>& sharedLoginTypeList();
// Adds the messenger and app-scan entries unless the list holds them; safe to call again.
void completeLoginTypeList(QList<LoginTypeItemModel>& list);

// The row of sign-in methods of the phone-maker panel: the first two methods as chips, the rest
// behind a "more" chip whose menu opens 4 px above it on hover or tap and closes 300 ms after the
// pointer left both. Choosing asks the gate first (the agreement rule), then reports the kind.
class LoginTypeWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    LoginType type = LoginType::mobile;
    std::function<void(LoginType)> onChanged;
    // None: every choice goes ahead.
    std::function<QCoro::Task<bool>(LoginType)> gate;
  };

  static constexpr int kChipSpacing = 20;
  static constexpr int kLineSpacing = 10;
  static constexpr int kMenuGap = 4;
  static constexpr int kMenuMaxWidth = 300;
  static constexpr int kMenuMaxHeight = 200;
  static constexpr int kMenuRowHeight = 40;
  static constexpr int kHideDelayMs = 300;
  static constexpr char kTapGroup[] = "loginTypeOverlay";

  explicit LoginTypeWidget(Options options, QWidget* parent = nullptr);
  ~LoginTypeWidget() override;

  // The window rebuilt the switcher: its kind becomes the selected one.
  void setType(LoginType type);
  LoginType selectedType() const { return _selected; }

  const QList<LoginTypeItemModel>& shownEntries() const { return _shown; }
  const QList<LoginTypeItemModel>& moreEntries() const { return _more; }
  QList<LoginTypeItem*> chips() const { return _chips; }
  // None when every entry is a chip.
  LoginTypeItem* moreChip() const { return _moreChip; }
  bool isMenuOpen() const;
  // The open menu's box; none while closed.
  QWidget* menu() const;
  // The rows of the open menu, in order.
  QList<QWidget*> menuRows() const;

  void _showOverlay();
  void _hideOverlay();
  QCoro::Task<> _onPressed(LoginType type);
  void _onItemPress(LoginType type);

  // QWidget
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _getList();
  void buildChips();
  void refreshSelection();
  void scheduleHide();
  void cancelHide();
  void placeChips(int width);
  QWidget* buildMenu(QWidget* parent);

  Options _options;
  LoginType _selected = LoginType::mobile;
  QList<LoginTypeItemModel> _shown;
  QList<LoginTypeItemModel> _more;
  QList<LoginType> _moreTypes;
  QList<LoginTypeItem*> _chips;
  LoginTypeItem* _moreChip = nullptr;
  std::unique_ptr<vn::kit::OverlayEntry> _menu;
  std::unique_ptr<vn::toolkit::Timer> _hideTimer;

  Q_DISABLE_COPY_MOVE(LoginTypeWidget)
};
