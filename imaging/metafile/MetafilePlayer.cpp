/*
 * Recognises an enhanced or a placeable Windows metafile from its first bytes and hands it to the
 * matching record player. It also files records a player could not draw under their name, or under
 * a hex number when they have none. play checks the kind first. It then converts the target
 * rectangle to device pixels before clearing the canvas mapping, and returns an empty report when
 * that rectangle has no area.
 */
#include "imaging/metafile/MetafilePlayer.h"

#include "imaging/Messages.h"
#include "imaging/metafile/Players.h"
#include "imaging/metafile/Records.h"
#include "platform/ByteCursor.h"
#include "platform/Exception.h"
#include "platform/canvas/Canvas.h"

namespace metafile {

Kind kindOf(QByteArrayView bytes) {
    const platform::ByteCursor c(bytes);
    // An enhanced metafile needs at least 88 bytes, a header record type first and the signature
    // at byte 40.
    if (c.hasAt(0, 88) && c.u32leAt(0) == std::uint32_t(EmfRecord::Header) &&
        c.u32leAt(40) == kEmfSignature)
        return Kind::Emf;
    // A placeable metafile needs the key plus room for its 22-byte placeable header and the
    // 18-byte metafile header after it.
    if (c.hasAt(0, 22 + 18) && c.u32leAt(0) == kPlaceableKey) return Kind::Wmf;
    return Kind::None;
}

namespace {
void countSkipped(PlayReport& report, const char* name, unsigned type) {
    // Unnamed numbers become four zero-padded hex digits: EMF type 69, a gap in the name table, is
    // counted as "0x0045".
    const QString key =
        name ? QString::fromLatin1(name) : QStringLiteral("0x%1").arg(type, 4, 16, QChar(u'0'));
    ++report.skipped[key];
}
}  // namespace

void countSkipped(PlayReport& report, EmfRecord type) {
    countSkipped(report, emfRecordName(std::uint32_t(type)), std::uint32_t(type));
}

void countSkipped(PlayReport& report, WmfRecord function) {
    countSkipped(report, wmfRecordName(std::uint16_t(function)), std::uint16_t(function));
}

PlayReport play(QByteArrayView bytes, platform::Canvas& canvas, const TRect& rect) {
    const Kind kind = kindOf(bytes);
    if (kind == Kind::None) throw Exception(msg::invalidMetafile());
    platform::CanvasStateKeeper keep(canvas);
    // The rectangle goes through the canvas's current mapping here, so this must come before
    // setMapping clears it.
    const QRect dest = canvas.toDevice(rect).toQRect().normalized();
    canvas.setMapping(platform::Mapping{});
    // No drawing area: report the kind with zero records and not truncated, without reading any
    // record.
    if (dest.isEmpty()) return PlayReport{kind, 0, {}, false};
    return kind == Kind::Emf ? playEmf(bytes, canvas, dest) : playWmf(bytes, canvas, dest);
}

}  // namespace metafile
