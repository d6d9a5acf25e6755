/*
 * Supplies the layout window's fixed Japanese texts as functions in namespace msg: confirmation
 * questions, status-bar templates, menu, tool and dialog captions, and the progress texts of the
 * album-wide photo adjustment. Most functions return one literal per call and keep no state. The
 * exception is insertCaption, whose lookup table is built once, on the first call. Many captions
 * carry an accelerator marker such as "(&E)" and some end in "...". plainCaption removes both to
 * give a bare title, so it works on the output of the other caption functions.
 */
#include "editor/LayoutMessages.h"

#include <QHash>
#include <QRegularExpression>

namespace msg {

// The cover and the page have separate delete questions, so a caller deleting a sheet must pick
// the one that matches the kind of sheet.
QString deleteCoverQuestion() {
    return QStringLiteral("表紙を削除してもよろしいですか？");
}
QString deletePageQuestion() {
    return QStringLiteral("ページを削除してもよろしいですか？");
}
QString noSupportedImages() {
    return QStringLiteral("指定の画像群にはサポートしている画像がありません。");
}
QString placeImagesQuestion() {
    return QStringLiteral("指定の画像の一括貼込を行います。\r\nよろしいですか？");
}
QString someImagesUnsupportedQuestion() {
    // "\r\n" breaks the lines of the question, with a blank line before its last sentence. The
    // "$(AppName)" marker is returned as it stands, because nothing here substitutes it.
    return QStringLiteral(
        "指定の画像群にはサポートしていない画像が含まれています。\r\n非サポートの画像は$(AppName)"
        "では無視されます。\r\n\r\n指定の画像の一括貼込を行いますか？");
}
QString photoSizeStep() {
    return QStringLiteral("写真サイズ変更");
}

QString statusMouse() {
    // The two "%s" markers are filled by the caller, x before y. They are not the numbered "%1"
    // markers that QString::arg replaces.
    return QStringLiteral("マウス(%s,%s)");
}
QString statusBounds() {
    // Takes four "%s" values in order: left, top, width, height.
    return QStringLiteral("位置(%s,%s),サイズ(%s,%s)");
}
QString statusLocked() {
    return QStringLiteral("固定");
}
QString statusNotPrinted() {
    return QStringLiteral("印刷しない");
}

QString menuEdit() {
    return QStringLiteral("編集(&E)");
}
QString menuInsert() {
    return QStringLiteral("挿入(&I)");
}
QString menuPasteSpecial() {
    return QStringLiteral("形式を選択して貼り付け(&S)");
}
QString menuView() {
    return QStringLiteral("表示(&V)");
}
QString menuZoom() {
    return QStringLiteral("ズーム(&Z)");
}
QString menuLayout() {
    return QStringLiteral("配置(&L)");
}
QString menuMove() {
    return QStringLiteral("移動設定(&M)");
}
QString menuPage() {
    return QStringLiteral("ページ(&P)");
}
QString menuPhotoSize() {
    return QStringLiteral("写真サイズ(&S)");
}

QString insertCaption(const QString& creationName) {
    // The table is keyed by creation names such as "TLOText", the same names that Insert receives.
    // A function-local static is initialised once, on the first call, and every later call reuses
    // it.
    static const QHash<QString, QString> captions{
        {QStringLiteral("TLOText"), QStringLiteral("文字(&T)...")},
        {QStringLiteral("TLODate"), QStringLiteral("日付・時間(&D)...")},
        {QStringLiteral("TLOLine"), QStringLiteral("直線(&L)")},
        {QStringLiteral("TLOCurve"), QStringLiteral("円弧(&A)")},
        {QStringLiteral("TLORect"), QStringLiteral("四角(&R)")},
        {QStringLiteral("TLOCircle"), QStringLiteral("円(&E)")},
        {QStringLiteral("TLOOnePoint"), QStringLiteral("イラスト(&O)...")},
        {QStringLiteral("TLOImage"), QStringLiteral("イメージファイル(&F)...")},
        {QStringLiteral("TLOTwain"), QStringLiteral("TWAIN取り込み(&T)...")},
        {QStringLiteral("TLOJANCode"), QStringLiteral("JANコード(&J)...")},
        {QStringLiteral("TLODecoLine"), QStringLiteral("飾り罫線(&D)...")},
        {QStringLiteral("TLODecoString"), QStringLiteral("飾り文字(&I)...")},
        {QStringLiteral("TLOAlphaMask"), QStringLiteral("図形(&A)")},
        {QStringLiteral("TLOAlbumPhoto"), QStringLiteral("写真(&P)")},
        {QStringLiteral("TLOBackImage"), QStringLiteral("用紙柄(&B)...")},
    };
    // An unknown creation name finds no entry, so QHash::value returns an empty QString.
    return captions.value(creationName);
}
QString pasteTextCaption() {
    return QStringLiteral("文字列(&T)");
}
QString pasteBitmapCaption() {
    return QStringLiteral("ビットマップ(&B)");
}
QString pasteMetafileCaption() {
    return QStringLiteral("メタファイル(&M)");
}
QString pasteOleCaption() {
    return QStringLiteral("OLEオブジェクト(&O)");
}

QString zoomAutoCaption() {
    return QStringLiteral("自動(&A)");
}
QString zoomInCaption() {
    return QStringLiteral("拡大(&I)");
}
QString zoomOutCaption() {
    return QStringLiteral("縮小(&O)");
}
QString alignCaption() {
    return QStringLiteral("位置合わせ(&A)...");
}
QString orderCaption() {
    return QStringLiteral("位置揃え(&O)...");
}
QString positionSizeCaption() {
    return QStringLiteral("位置・サイズ(&Z)...");
}
QString gridSettingsCaption() {
    return QStringLiteral("グリッド設定(&G)...");
}
QString snapToGridCaption() {
    return QStringLiteral("グリッドに吸着(&R)");
}
QString snapToGuidesCaption() {
    return QStringLiteral("ガイドバーに吸着(&B)");
}
QString pageInsertCaption() {
    return QStringLiteral("ページ挿入(&I)");
}
QString pageDeleteCaption() {
    return QStringLiteral("ページ削除(&D)");
}

QString freeMoveCaption() {
    return QStringLiteral("自由移動");
}
QString circularMoveCaption() {
    return QStringLiteral("円周・直径上");
}
QString parallelOnlyCaption() {
    return QStringLiteral("水平・垂直方向のみ");
}
QString rotateWithMoveCaption() {
    return QStringLiteral("オブジェクトの回転もする");
}
QString phasedMoveCaption() {
    return QStringLiteral("ステップ単位で移動");
}
// Only 6 and 45 degrees have their own texts. Every other value, whether 30 or something
// unexpected like 0 or 90, falls to the 12-step text.
QString stepAngleCaption(int degrees) {
    switch (degrees) {
        case 6:
            return QStringLiteral("６０ステップ（６度）");
        case 45:
            return QStringLiteral("８ステップ（４５度）");
        default:
            return QStringLiteral("１２ステップ（３０度）");
    }
}

QString sameSizeCaption() {
    return QStringLiteral("同じサイズに揃える(&E)");
}
QString defaultSizeCaption() {
    return QStringLiteral("標準写真サイズに変更(&G)");
}
QString numberSizeCaption() {
    return QStringLiteral("数値で指定(&N)");
}
QString fullSizeCaption() {
    return QStringLiteral("全面に拡大(&F)");
}
QString standardSizeCaption() {
    return QStringLiteral("写真サイズの設定(&S)...");
}
QString registerSizeCaption() {
    return QStringLiteral("標準写真サイズに登録(&R)");
}
QString numberSizeDialogCaption() {
    return QStringLiteral("写真サイズの指定");
}
QString defaultSizeLabel() {
    return QStringLiteral("標準写真サイズ");
}
QString currentSizeLabel() {
    return QStringLiteral("選択中の写真枠");
}
QString leftLabel() {
    return QStringLiteral("左");
}
QString topLabel() {
    return QStringLiteral("上");
}
QString widthLabel() {
    return QStringLiteral("幅");
}
QString heightLabel() {
    return QStringLiteral("高さ");
}

QString insertSlotCaption() {
    return QStringLiteral("写真枠挿入+順送り");
}
QString deletePhotoCaption() {
    return QStringLiteral("写真枠削除+詰め");
}
QString fillFromFilesCaption() {
    return QStringLiteral("一括貼込...");
}
QString photoPanelCaption() {
    return QStringLiteral("写真");
}
QString imageFileFilter() {
    return QStringLiteral("画像ファイル (*.bmp *.jpg *.jpeg *.wmf *.emf *.png)");
}

QString plainCaption(const QString& caption) {
    QString text = caption;
    // Removes every match of "(&", any single character, ")". The loop that follows then chops all
    // trailing dots. For example, "写真サイズの設定(&S)..." becomes "写真サイズの設定", which is the form used as
    // a dialog title. A caption without a marker or dots is returned unchanged, and one made only
    // of dots becomes empty.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    while (text.endsWith(u'.')) text.chop(1);
    return text;
}
QString horizontalGroup() {
    return QStringLiteral("横方向");
}
QString verticalGroup() {
    return QStringLiteral("縦方向");
}
QString alignNone() {
    return QStringLiteral("なし");
}
QString alignLeft() {
    return QStringLiteral("左端");
}
QString alignCentre() {
    return QStringLiteral("中央");
}
QString alignRight() {
    return QStringLiteral("右端");
}
QString alignTop() {
    return QStringLiteral("上端");
}
QString alignBottom() {
    return QStringLiteral("下端");
}
QString alignToFace() {
    return QStringLiteral("用紙に合わせる");
}
QString spreadEqual() {
    return QStringLiteral("等間隔");
}
QString spreadFixed() {
    return QStringLiteral("間隔を指定");
}
QString spreadGap() {
    return QStringLiteral("間隔");
}
QString showGrid() {
    return QStringLiteral("グリッドを表示する");
}
QString gridAsLines() {
    return QStringLiteral("線で表示する");
}
QString gridSize() {
    return QStringLiteral("グリッドの間隔");
}
QString showGuides() {
    return QStringLiteral("ガイドバーを表示する");
}

QString batchAdjustCaption() {
    return QStringLiteral("一括自動調整(&A)...");
}
// This and the next text name the two waiting steps of the batch photo adjustment, which first
// collects the photos and then writes the changed ones back.
QString collectingPhotos() {
    return QStringLiteral("設定されている写真を集めています");
}
QString savingChangedPhotos() {
    return QStringLiteral("変更された写真を保存しています");
}
// This is the text for an album in which no frame holds a picture, so there is nothing to collect.
QString noPhotoSet() {
    return QStringLiteral("写真が一枚も設定されていません");
}

}  // namespace msg
