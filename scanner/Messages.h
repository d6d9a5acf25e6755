#pragma once
// Message texts of the scanner subsystem. Each text is written once, here; texts shared
// with lower folders live in their catalogues, all in namespace msg.

#include <QString>

namespace msg {

QString twainDriverNotFound();
QString twainError(int conditionCode);
QString twainProductNameSet();
QString twainCloseFailed();

// The acquisition window.
QString twainWindowTitle();
QString twainAcquiring();
QString twainStop();

// The source selection dialog.
QString twainSelectTitle();
QString twainSelectLabel();
QString twainSelectButton();
QString twainNoSources();

// The scan options dialog that stands in for a source's own window.
QString scanOptionsTitle(const QString& device);
QString scanModeCaption();
QString scanDepthCaption();
QString scanResolutionCaption();
QString scanSourceCaption();
QString scanModeGray();
QString scanModeColor();
QString scanModeLineart();
QString scanSourceFlatbed();
QString scanSourceFeeder();
QString scanButton();

}  // namespace msg
