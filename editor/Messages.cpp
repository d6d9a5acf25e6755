/*
 * Gives fixed Japanese captions, field labels and choices for the property dialogs. Each function
 * builds and returns a new QString. The last three functions fill the given text into their
 * pattern.
 */
#include "editor/Messages.h"

namespace msg {

QString textPropertiesTitle() {
    return QStringLiteral("文字の設定");
}
QString datePropertiesTitle() {
    return QStringLiteral("日付・時間の設定");
}
QString imagePropertiesTitle() {
    return QStringLiteral("イメージファイルの設定");
}
QString illustrationPropertiesTitle() {
    return QStringLiteral("イラストの設定");
}
QString photoPropertiesTitle() {
    return QStringLiteral("写真の設定");
}

QString labelText() {
    return QStringLiteral("文字");
}
QString labelFont() {
    return QStringLiteral("フォント");
}
QString labelFontSize() {
    return QStringLiteral("文字サイズ");
}
QString labelTextColour() {
    return QStringLiteral("文字色");
}
QString labelVertical() {
    return QStringLiteral("縦書き");
}
QString labelDateFormat() {
    return QStringLiteral("書式");
}
QString labelDatePreview() {
    return QStringLiteral("表示例");
}
QString labelDateUpdate() {
    return QStringLiteral("日付の更新");
}
QString labelFile() {
    return QStringLiteral("ファイル");
}
QString labelPhotoFile() {
    return QStringLiteral("写真ファイル");
}
QString labelEmptyFrame() {
    return QStringLiteral("空の写真枠");
}
QString browseButton() {
    return QStringLiteral("参照...");
}
QString chooseColourButton() {
    return QStringLiteral("選択...");
}
QString chooseFileTitle() {
    return QStringLiteral("ファイルを開く");
}

QString dateUpdateNever() {
    return QStringLiteral("更新しない");
}
QString dateUpdateOnOpen() {
    return QStringLiteral("開いた日時");
}
QString dateUpdateOnPrint() {
    return QStringLiteral("印刷した日時");
}
QString dateUpdateOnSave() {
    return QStringLiteral("保存した日時");
}
// Returned as it stands, with the sign characters in double quotes, for whichever date formatter
// reads it.
QString japaneseDateFormat() {
    return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
}

// `patterns` replaces %1 as given, so the caller supplies the space-separated wildcards.
QString pictureFilesFilter(const QString& patterns) {
    return QStringLiteral("画像ファイル (%1)").arg(patterns);
}
QString allFilesFilter() {
    return QStringLiteral("すべてのファイル (*)");
}
QString pictureWithoutFile() {
    return QStringLiteral("（ファイルのない画像）");
}
// `path` is placed after the colon unchanged; an empty path leaves only the message.
QString fileNotFound(const QString& path) {
    return QStringLiteral("ファイルが見つかりません: %1").arg(path);
}

}  // namespace msg
