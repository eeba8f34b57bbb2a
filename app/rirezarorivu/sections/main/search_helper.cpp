/*
 * Works out the width of the search bar and of one search result's text, and holds the shared
 * instance.
 */
#include "search_helper.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

SearchHelper& SearchHelper::instance() {
  static SearchHelper helper;
  return helper;
}

int SearchHelper::searchBarMinWidth(PexaNavigationType) { return kSearchBarMinWidth; }

int SearchHelper::searchResultTextWidth(const ResultRow& result, bool isLandscape, PexaNavigationType type,
                                        const QWidget* context) {
  // Portrait goes by the screen, not the bar: a 400 px wide screen leaves 320.
  if (!isLandscape) {
    const QScreen* screen = context != nullptr ? context->screen() : QGuiApplication::primaryScreen();
    return (screen != nullptr ? screen->size().width() : 0) - 80;
  }
  // A hovered online row shows its actions at the right.
  const bool actions = result.hovered && result.showsActions && result.online;
  // Gives 528 - 60 = 468, or 398 with the actions showing.
  return searchBarMinWidth(type) - 60 - (actions ? 70 : 0);
}
