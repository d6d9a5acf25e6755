// The program's standard message dialog (the message form), and the button captions.
#include "app/frame/AppFrame.h"
#include "app/frame/MessageForm.h"
#include "app/frame/Messages.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

// Captions carry '&' accelerator markers; Cancel and Help come from the message table, and a value
// outside the enum gets an empty caption.
QString buttonCaption(TMsgDlgBtn b) {
    switch (b) {
        case mbYes:
            return QStringLiteral("はい(&Y)");
        case mbNo:
            return QStringLiteral("いいえ(&N)");
        case mbOK:
            return QStringLiteral("OK");
        case mbCancel:
            return msg::cancelCaption();
        case mbAbort:
            return QStringLiteral("中止(&A)");
        case mbRetry:
            return QStringLiteral("再試行(&R)");
        case mbIgnore:
            return QStringLiteral("無視(&I)");
        case mbAll:
            return QStringLiteral("すべて(&A)");
        case mbNoToAll:
            return QStringLiteral("すべていいえ(&O)");
        case mbYesToAll:
            return QStringLiteral("すべてはい(&A)");
        case mbHelp:
            return msg::helpCaption();
    }
    return {};
}

void bringApplicationToFront() {
    // Does nothing unless the running application is a QApplication, so console and GUI-less runs
    // are skipped.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QWidget* window = QApplication::activeWindow();
    // When nothing is active, the first visible top-level window that is not a popup is used.
    if (!window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && !(w->windowFlags() & Qt::Popup)) {
                window = w;
                break;
            }
    }
    if (!window) return;
    // Restoring before raising is needed because a minimised window would stay hidden.
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

TMsgDlgBtn showStandardMessageBox(const QString& title, const QString& text,
                                  const TMsgDlgButtons& buttons, int defaultIndex,
                                  int escapeIndex) {
    const int count = int(buttons.size());
    // An out-of-range default index falls back to the first button.
    const int def = defaultIndex >= 0 && defaultIndex < count ? defaultIndex : 0;
    // Without widgets the text goes to standard error with CRLF turned into LF, and the default
    // button is returned at once.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n",
                     QString(text)
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                         .toUtf8()
                         .constData());
        return buttons[def];
    }
    // The form gets the original indices and validates them itself.
    TMessageForm form(title, text, buttons, defaultIndex, escapeIndex);
    form.exec();
    return form.Answer();
}
