/*
 * Reports which paste-special kinds a clipboard's data offers, as four independent flags.
 */
#include "editor/PasteKinds.h"

#include "imaging/picture/MetafileClipboard.h"

#include <QMimeData>
#include <QStringList>

namespace {

// The formats an embedded object travels under between programs.
const QStringList& oleFormats() {
    // These are Windows clipboard format names as Qt spells them; any one of the three sets ole.
    static const QStringList formats{
        QStringLiteral("application/x-qt-windows-mime;value=\"Embedded Object\""),
        QStringLiteral("application/x-qt-windows-mime;value=\"Embed Source\""),
        QStringLiteral("application/x-qt-windows-mime;value=\"Object Descriptor\""),
    };
    return formats;
}

}  // namespace

TPasteKinds PasteKindsOf(const QMimeData* data) {
    TPasteKinds kinds;
    if (!data) return kinds;
    // Text that is present but empty does not count.
    kinds.text = data->hasText() && !data->text().isEmpty();
    kinds.bitmap = data->hasImage();
    kinds.metafile = MetafileFromMimeData(*data) != nullptr;
    for (const QString& format : oleFormats()) kinds.ole = kinds.ole || data->hasFormat(format);
    return kinds;
}
