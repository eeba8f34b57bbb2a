#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "remote_tpl_view_model.h"

class PexaButton;
class QLabel;
class QScrollArea;
class RemoteTplPage;

// One entry of the dialog's navigation column.
class RemoteTplNavItem final : public QWidget {
  Q_OBJECT

 public:
  RemoteTplNavItem(RemoteTplNavModel entry, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

  RemoteTplNavHandlerType type() const { return _entry.type; }
  bool isSelected() const { return _selected; }
  void setSelected(bool selected);
  QString text() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refresh();

  RemoteTplNavModel _entry;
  bool _selected = false;
  bool _hovered = false;
  std::function<void()> _onTap;
  QLabel* _label = nullptr;
};

// The dialog's content: navigation column, the selected page, and the footer (tip, restore
// defaults, save). It owns the view model; closing the dialog ends both.
class RemoteTplDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 640;
  static constexpr int kBodyHeight = 480;
  static constexpr int kNavWidth = 200;

  // `services` replaces the back end (tests); the load starts at once.
  explicit RemoteTplDialog(std::shared_ptr<RemoteTplViewModel::Services> services = nullptr,
                           QWidget* parent = nullptr);
  ~RemoteTplDialog() override;

  RemoteTplViewModel* viewModel() const { return _viewModel; }
  RemoteTplNavHandlerType selectedPage() const { return _selected; }
  void selectPage(RemoteTplNavHandlerType type);
  RemoteTplPage* page() const { return _page; }
  QList<RemoteTplNavItem*> navItems() const { return _navItems; }
  PexaButton* saveButton() const { return _save; }
  QWidget* restoreLink() const { return _restore; }
  QWidget* footer() const { return _footer; }
  QScrollArea* pageScroll() const { return _scroll; }

  // The standard alert card around a new dialog, 640 wide, titled and with its close glyph.
  static QWidget* buildCard(QWidget* context, std::shared_ptr<RemoteTplViewModel::Services> services = nullptr);
  // Opens it as a routed dialog over `context`; ends when the dialog closes.
  static QCoro::Task<> show(QWidget* context, std::shared_ptr<RemoteTplViewModel::Services> services = nullptr);

 private:
  void refreshSave();

  QPointer<RemoteTplViewModel> _viewModel;
  RemoteTplNavHandlerType _selected = RemoteTplNavHandlerType::desktop;
  QList<RemoteTplNavItem*> _navItems;
  QScrollArea* _scroll = nullptr;
  RemoteTplPage* _page = nullptr;
  QWidget* _footer = nullptr;
  QWidget* _restore = nullptr;
  PexaButton* _save = nullptr;
};
