#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class CellItemWidget;

// A list row whose right end is a text link, blue in every state.
class CellLinkItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    QString linkText;
    std::function<void()> onTap;
  };

  explicit CellLinkItemWidget(Options options, QWidget* parent = nullptr);
  ~CellLinkItemWidget() override;

  CellItemWidget* item() const { return _item; }
  QWidget* link() const;

 private:
  CellItemWidget* _item = nullptr;

  Q_DISABLE_COPY_MOVE(CellLinkItemWidget)
};
