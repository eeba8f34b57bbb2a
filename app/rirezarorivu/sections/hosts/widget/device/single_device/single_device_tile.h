#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace vn::kit {
class KitInteraction;
}

// The plain feature tile this view draws while the connect screens' own tiles are not given: the
// item's title on a rounded face, white on the preview, in the theme's card colours in the grid.
class SingleDeviceTile final : public QWidget {
  Q_OBJECT

 public:
  enum class Look { preview, grid };

  SingleDeviceTile(Look look, QString title, bool dimmed, bool disabled, std::function<void()> onTap,
                   QWidget* parent = nullptr);
  ~SingleDeviceTile() override;

  const QString& title() const { return _title; }
  bool dimmed() const { return _dimmed; }
  void setDimmed(bool dimmed);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Look _look;
  QString _title;
  bool _dimmed;
  bool _disabled;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(SingleDeviceTile)
};
