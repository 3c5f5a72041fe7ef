#pragma once
#include <QColor>

class QApplication;

namespace orvanta::ui {

// The outline of check boxes and radio buttons: 4.2:1 against the window colour (#2b3036).
inline const QColor kIndicatorOutline{0x8a, 0x93, 0x9c};
inline const QColor kIndicatorOutlineDisabled{0x5a, 0x61, 0x68};
// "Charcoal Dark Slate": Fusion with a dark slate palette and a few sheet rules.
void applyCharcoalDarkSlate(QApplication& app);
}
