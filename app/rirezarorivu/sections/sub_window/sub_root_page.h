#pragma once

#include <QtWidgets/QWidget>

// A transparent page that holds the pages of one named page delegate. Until the router exists the
// delegate is a single page: `page`, shown filling the holder.
class SubRootPage final : public QWidget {
  Q_OBJECT

 public:
  SubRootPage(QString delegateName, QString pageName, QWidget* page, QWidget* parent = nullptr);

  QString delegateName() const { return _delegateName; }
  QString pageName() const { return _pageName; }
  QWidget* page() const { return _page; }

 private:
  QString _delegateName;
  QString _pageName;
  QWidget* _page;

  Q_DISABLE_COPY_MOVE(SubRootPage)
};
