/*
 * Top-level error reporting for the Qt application. TVellumoApplication::notify catches any
 * exception that escapes an event handler and passes it to the current frame's HandleException.
 * ReportUncaughtError shows a dedicated memory-shortage message for std::bad_alloc and the frame's
 * ordinary exception display for anything else.
 */
#include "app/Application.h"

#include "app/frame/AppFrame.h"
#include "platform/Format.h"
#include "platform/UserFolders.h"

#include <new>

void ReportUncaughtError(const std::exception& e) {
    TAppFrame* f = TAppFrame::Current();
    // Without a current frame there is nowhere to show the error, so it is dropped silently.
    if (!f) return;
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        // The folder named is the one temporary files go to, which a full disk affects.
        f->MessageBox(
            platform::format(
                QStringLiteral(
                    "作業に必要なメモリが不足しています。\r\n\r\n[ファイル(F)]-[環境設定(E)]でイメージサイズの制限をするか、\r\n%sドライブの空き容量を増やしてください。\r\n\r\n必要以上に高解像度の画像を貼り付けている場合は\r\nこれを削除してください。"),
                platform::tempFolder()),
            {mbOK});
        return;
    }
    f->ShowException(e);
}

bool TVellumoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (TAppFrame* f = TAppFrame::Current()) f->HandleException(e);
    } catch (...) {
        if (TAppFrame* f = TAppFrame::Current())
            f->HandleException(Exception(QStringLiteral("不明なエラー")));
    }
    // Reached only after an exception was caught; false tells Qt that the event was not handled.
    return false;
}
