#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "display_language_model.h"

class QLabel;

// The app-layout general page's language cell: the title, the current language and an arrow; a
// tap opens the language page ("/appDisplayLanguage").
class AppLanguageWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    std::function<LanguageState()> state;
    std::function<void(QWidget* context, const QString& route)> push;
    std::function<void(QWidget* owner, std::function<void()> refresh)> listen;

    static Services defaults();
  };

  explicit AppLanguageWidget(Services services = Services::defaults(), QWidget* parent = nullptr);

  QString valueText() const;
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Services _services;
  QLabel* _value = nullptr;
};
