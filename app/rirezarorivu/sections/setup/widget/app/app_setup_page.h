#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

#include "stack_page/pexa_page_header.h"

// The page frame of the app pages: with a title, a page header whose back arrow pops the page;
// then the body, filling the rest, inset left and right by `horizontalInset`.
class AppSetupPageWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QString> title;
    // Taken over.
    QWidget* body = nullptr;
    int horizontalInset = 0;
  };

  explicit AppSetupPageWidget(Options options, QWidget* parent = nullptr);

  PexaPageHeader* header() const { return _header; }
  QWidget* body() const { return _body; }

 private:
  PexaPageHeader* _header = nullptr;
  QWidget* _body = nullptr;
};

// The header of an app page: back arrow (pops the page of `page`) and title; `trailing` is taken
// over.
PexaPageHeader* makeAppPageHeader(QWidget* page, const QString& title, QWidget* trailing = nullptr);
// A scrolling column for an app page's body; `content` is taken over.
QWidget* makeAppScroll(QWidget* content, QWidget* parent = nullptr);
