#pragma once

class PexaBasePage;

// Watches one navigator: after a named page goes on its stack it runs the push callbacks that
// PexaRouterDelegate::registerPageTypeCallback filed under that name, after one leaves it the pop
// callbacks, each with (the page, the page below it or none). Pages without a name run nothing.
// Pages removed from below the top count as popped too, so a callback that tracks whether a page
// is open is told of every way it goes.
class RootNavigatorObserver final {
 public:
  void didPush(const PexaBasePage& page, const PexaBasePage* previous) const;
  void didPop(const PexaBasePage& page, const PexaBasePage* previous) const;
};
