/*
 * Defines the fixed texts of the content commands. Each function returns one literal; the two
 * cover captions mark their accelerator keys with &.
 */
#include "editor/ContentMessages.h"

namespace msg {

QString frontCoverCaption() {
    return QStringLiteral("表表紙の作成(&F)...");
}
QString backCoverCaption() {
    return QStringLiteral("裏表紙の作成(&B)...");
}
QString figureChooserTitle() {
    return QStringLiteral("図形の選択");
}
QString backgroundChooserTitle() {
    return QStringLiteral("用紙柄の選択");
}
QString coverChooserTitle() {
    return QStringLiteral("表紙デザインの選択");
}
QString removeCoverButton() {
    return QStringLiteral("表紙を削除");
}
QString backgroundChangeStep() {
    return QStringLiteral("背景変更");
}

}  // namespace msg
