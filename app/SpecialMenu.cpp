/*
 * Reads and stores the update address setting and builds the component viewer's text.
 * EditUpdaterUrl gets the current address and asks either the hook or a QInputDialog for a new
 * one. Accepted text goes to StoreUpdaterUrl, which stores an empty value when the text equals the
 * default, so later changes to the default still apply. ComponentViewText writes the face's object
 * list and three records to memory streams and turns each into readable text through streamtree.
 */
#include "app/SpecialMenu.h"

#include "album/LabelData.h"
#include "app/Messages.h"
#include "app/frame/AppFrame.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/Stream.h"
#include "document/stream/StreamText.h"
#include "drawing/DOList.h"
#include "drawing/DrawObject.h"
#include "paper/PPRDownload.h"

#include <QFontDatabase>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kUpdaterUrl = QStringLiteral("PPRUpdaterURL");

QString textOf(const TMemoryStream& stream) {
    // Parses the stream's bytes back into a document tree and prints that tree as text.
    return streamtree::printDocument(streamtree::readDocument(stream.Data()));
}

}  // namespace

QString UpdaterUrlForEditing() {
    return UpdaterURLSetting();
}

void StoreUpdaterUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    // Text that equals the default once trimmed, such as the default with surrounding spaces, is
    // stored as empty.
    WriteStringSetting(kUpdaterUrl, trimmed == DefaultUpdaterURL() ? QString() : trimmed);
}

std::function<std::optional<QString>(const QString&)>& UpdaterUrlDialogHook() {
    // A single static hook shared by all callers; while it is set, the dialog is never built.
    static std::function<std::optional<QString>(const QString&)> hook;
    return hook;
}

bool EditUpdaterUrl(QWidget* parent) {
    const QString current = UpdaterUrlForEditing();
    std::optional<QString> chosen;
    if (UpdaterUrlDialogHook()) {
        chosen = UpdaterUrlDialogHook()(current);
    } else {
        QInputDialog dialog(parent);
        // The title reuses the menu command with its "..." removed.
        dialog.setWindowTitle(QString(msg::updaterUrlCommand()).remove(QStringLiteral("...")));
        dialog.setLabelText(msg::updaterUrlLabel());
        dialog.setTextValue(current);
        dialog.resize(560, dialog.sizeHint().height());
        // Cancel leaves `chosen` empty, so nothing is stored and false is returned.
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.textValue();
    }
    if (!chosen) return false;
    StoreUpdaterUrl(*chosen);
    return true;
}

QString ComponentViewText(TLabelData& document, int face) {
    QString text = QStringLiteral("# sheet %1, face %2\n").arg(document.CurrentSheet()).arg(face);
    {
        TDOList list;
        // The guard frees the list's objects even if saving or printing throws.
        const auto free = qScopeGuard([&] { list.FreeAll(); });
        // A face without objects prints as an empty list.
        if (document.HasFaceObjects(face)) document.LoadFaceObjects(face, list);
        TMemoryStream stream;
        list.SaveToStream(stream);
        text += textOf(stream);
    }
    // The records are printed in this order, each under a "# name" header.
    const std::pair<const char*, TComponent*> records[] = {
        {"ProductInfo", &document.ProductInfo()},
        {"CreatorInfoJ", &document.CreatorInfoJ()},
        {"CreatorInfoE", &document.CreatorInfoE()}};
    for (const auto& [name, record] : records) {
        TMemoryStream stream;
        WriteComponentStream(stream, *record);
        text += QStringLiteral("\n# %1\n").arg(QLatin1String(name)) + textOf(stream);
    }
    return text;
}

TComponentViewer::TComponentViewer(QWidget* parent, const QString& text) : QDialog(parent) {
    setObjectName(QStringLiteral("ComponentViewer"));
    setWindowTitle(QStringLiteral("Component Viewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(text);
    layout->addWidget(text_);
    resize(640, 560);
}

QString TComponentViewer::Text() const {
    return text_->toPlainText();
}
