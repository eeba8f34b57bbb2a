#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

// A destination page built afresh whenever the engine's language or look changes, so that every
// text and colour it made at build time follows the switch at once; the page's state lives in its
// view models, which outlast the rebuild. The old page ends before the new one is built: pages
// register under fixed keys that the old one's end would otherwise take from the new one.
class LookRebuildBox final : public QWidget {
  Q_OBJECT

 public:
  using Builder = std::function<QWidget*(QWidget* parent)>;

  explicit LookRebuildBox(Builder builder, QWidget* parent = nullptr);
  ~LookRebuildBox() override;

  QWidget* page() const { return _page; }
  // How many pages were built so far (the first one included).
  int buildCount() const { return _buildCount; }

 protected:
  // QWidget
  bool event(QEvent* event) override;

 private:
  void listen();
  void scheduleRebuild();
  void rebuild();
  void build();

  Builder _builder;
  QPointer<QWidget> _page;
  QMetaObject::Connection _languageConnection;
  QMetaObject::Connection _themeConnection;
  bool _rebuildQueued = false;
  bool _waitingForEnd = false;
  int _buildCount = 0;

  Q_DISABLE_COPY_MOVE(LookRebuildBox)
};
