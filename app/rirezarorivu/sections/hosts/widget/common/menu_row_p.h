#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace vn::kit {
class KitInteraction;
class KitText;
}  // namespace vn::kit

// One row of the host and history menus: the title on one line in the theme's menu text colour,
// the hover fill under the pointer.
class HostMenuRow final : public QWidget {
  Q_OBJECT

 public:
  HostMenuRow(const QString& title, int height, std::function<void()> onTap, QWidget* parent);
  ~HostMenuRow() override;

  QString title() const { return _title; }
  void tap();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _title;
  std::function<void()> _onTap;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(HostMenuRow)
};

// The menus' box: the popover colour, a light border and the popover shadow.
void paintHostMenuBox(QWidget* box);
