#pragma once
// Every view a user can bring up in the window: each page whose tab is shown, and on it
// each page of the page controls inside (also those switched from code, whose tab row
// is hidden). Window-wide checks walk the views through this one function.
#include <QTabWidget>
#include <functional>
#include <string>

namespace orvanta::test {

// Calls check(view, where) with the view shown; `where` names it by its tab captions.
// Each page control inside is left on the page it showed.
void forEachView(QTabWidget* pages, const std::function<void(QWidget* view, const std::string& where)>& check);

}  // namespace orvanta::test
