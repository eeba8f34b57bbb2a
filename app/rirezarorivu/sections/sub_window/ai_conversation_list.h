#pragma once

#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "multi_window.h"

// Root of aiConversationList: the assistant's conversation window. Its page comes from the
// factory the engine installed; without one the unknown-page notice shows.
class AiConversationList final : public QWidget {
  Q_OBJECT

 public:
  AiConversationList(vn::toolkit::WindowController* windowController, QCborMap startData,
                     QWidget* parent = nullptr);

  using PageFactory = std::function<QWidget*(AiConversationList* window)>;
  static void setPageFactory(PageFactory factory);

  vn::toolkit::WindowController* windowController() const { return _controller.get(); }
  const QCborMap& startData() const { return _startData; }

 private:
  std::unique_ptr<vn::toolkit::WindowController> _controller;
  QCborMap _startData;
};
