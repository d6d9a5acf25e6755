/*
 * Keeps an embedded object's stored block (signature, draw aspect, length, compound-file storage)
 * byte for byte and draws a picture from it. LoadData checks the header, keeps the storage and
 * asks ReadOlePresentation for a picture. ReadOlePresentation copies the storage to a temporary
 * file, opens it as a compound file and hands each root stream whose name starts with
 * "\x02OlePres" to ReadOlePresentationStream until one yields a graphic. Windows metafiles get a
 * placeable header from placeableMetafile before use. Paint draws that picture, or a grey
 * placeholder when there is none.
 */
#include "objects/OleObject.h"

#include "document/Messages.h"
#include "document/stream/Filer.h"
#include "document/stream/Stream.h"
#include "imaging/picture/Metafile.h"
#include "imaging/picture/SafetyBitmap.h"
#include "platform/ByteCursor.h"
#include "platform/IntMath.h"
#include "platform/TemporaryFile.h"
#include "platform/cfb/CompoundFile.h"

#include <QtEndian>
#include <algorithm>
#include <optional>

VELLUMO_DEFINE_PERSISTENT(TLOOLE)

namespace {

constexpr uint32_t kMetafilePict = 3;  // a Windows metafile follows
constexpr uint32_t kDib = 8;
constexpr uint32_t kEnhMetafile = 14;
constexpr uint32_t kContentAspect = 1;

// Writes one 16-bit value in little-endian byte order.
void appendU16(QByteArray& out, uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// A Windows metafile without a placeable header gets one, so that it can be drawn: its
// frame is the window the metafile sets (origin and extent), its units per inch follow
// from the presentation's width in 0.01 mm.
QByteArray placeableMetafile(QByteArrayView wmf, int32_t widthHimetric, int32_t heightHimetric) {
    // Without a window origin record the frame starts at 0,0; without an extent record the
    // presentation's own size is used.
    int orgX = 0, orgY = 0;
    std::optional<int> extX, extY;
    platform::ByteCursor c(wmf);
    // Fewer than 18 bytes cannot hold the metafile header, so no records are scanned and the
    // defaults stand.
    if (c.has(18)) {
        c.skip(2);
        const qsizetype headerWords = c.u16le();
        // The header size is read in 16-bit words; it is kept between 18 bytes and the data's
        // length so the scan starts inside the data.
        c.seek(std::clamp<qsizetype>(headerWords * 2, 18, wmf.size()));
        while (c.has(6)) {
            const uint32_t words = c.u32le();
            const uint16_t function = c.u16le();
            // A record's size counts words and includes its 6-byte size and function fields. The
            // scan stops at a function of 0, at a size below 3 words, or at a record that runs
            // past the data.
            if (function == 0 || words < 3 || uint64_t(words) * 2 - 6 > uint64_t(c.remaining()))
                break;
            // The sub-cursor covers just this record's parameters, so the main cursor moves on to
            // the next record.
            platform::ByteCursor params = c.sub(qsizetype(words) * 2 - 6);
            // The parameters hold y before x. For 0x020B the last origin seen wins; for 0x020C
            // only the first extent is kept.
            if ((function == 0x020B || function == 0x020C) && params.has(4)) {
                const int y = params.i16le(), x = params.i16le();
                if (function == 0x020B) {
                    orgX = x;
                    orgY = y;
                } else if (!extX) {
                    extX = x;
                    extY = y;
                }
            }
        }
    }
    // The fallback size is clamped to 1..32767 so it fits the header's signed 16-bit fields.
    const int w = extX.value_or(std::clamp(widthHimetric, 1, 32767));
    const int h = extY.value_or(std::clamp(heightHimetric, 1, 32767));
    // Units per inch come from the extent and the width in 0.01 mm. An extent of 1000 over a width
    // of 2540 gives 1000 * 2540 / 2540 = 1000 units per inch. Without an extent, 2540 units per
    // inch matches 0.01 mm units.
    int inch = 2540;
    if (extX && widthHimetric > 0)
        inch = int(std::clamp<int64_t>(int64_t(std::abs(w)) * 2540 / widthHimetric, 1, 65535));
    const auto clamp16 = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); };
    QByteArray out;
    // Ten header words: two fixed leading words, a zero, the frame's left, top, right and bottom,
    // the units per inch and two zero words.
    const uint16_t words[10] = {0xCDD7,
                                0x9AC6,
                                0,
                                uint16_t(clamp16(orgX)),
                                uint16_t(clamp16(orgY)),
                                uint16_t(clamp16(int64_t(orgX) + w)),
                                uint16_t(clamp16(int64_t(orgY) + h)),
                                uint16_t(inch),
                                0,
                                0};
    // The eleventh word is the XOR of the ten before it.
    uint16_t sum = 0;
    for (const uint16_t v : words) {
        appendU16(out, v);
        sum ^= v;
    }
    appendU16(out, sum);
    out.append(wmf.data(), wmf.size());
    return out;
}

}  // namespace

std::unique_ptr<TGraphic> ReadOlePresentationStream(const QByteArray& stream) {
    try {
        platform::ByteCursor c(stream, msg::invalidStreamFormat());
        // The clipboard format: a registered name (skipped) or a standard format number.
        const uint32_t marker = c.u32le();
        uint32_t format = 0;
        // These two markers are followed by a format number. Any other non-zero marker is the
        // length of a name, which is skipped. A marker of 0 leaves the format at 0, which no
        // branch below accepts.
        if (marker == 0xFFFFFFFF || marker == 0xFFFFFFFE)
            format = c.u32le();
        else if (marker != 0)
            c.skip(qsizetype(marker));
        // The target-device size counts its own four bytes, so a value under 4 cannot be valid.
        const uint32_t targetDeviceSize = c.u32le();
        if (targetDeviceSize < 4) return nullptr;
        c.skip(qsizetype(targetDeviceSize) - 4);
        const uint32_t aspect = c.u32le();
        c.skip(12);  // lindex, advise flags, reserved
        const int32_t width = c.i32le(), height = c.i32le();
        const uint32_t size = c.u32le();
        // Only the content aspect is read, and the picture must lie within the remaining bytes.
        if (aspect != kContentAspect || size > uint32_t(c.remaining())) return nullptr;
        const QByteArrayView data = c.take(qsizetype(size));
        // An empty result from any loader counts as no picture, so the caller goes on to the next
        // presentation stream.
        if (format == kDib) {
            auto bitmap = std::make_unique<TSafetyBitmap>();
            bitmap->LoadFromDib(data);
            if (bitmap->Empty()) return nullptr;
            return bitmap;
        }
        if (format == kMetafilePict || format == kEnhMetafile) {
            auto metafile = std::make_unique<TMetafile>();
            metafile->SetBytes(format == kEnhMetafile ? data.toByteArray()
                                                      : placeableMetafile(data, width, height));
            if (metafile->Empty()) return nullptr;
            return metafile;
        }
    } catch (const std::exception&) {
    }
    return nullptr;
}

std::unique_ptr<TGraphic> ReadOlePresentation(const QByteArray& storage) {
    // An empty storage has no streams to look in.
    if (storage.isEmpty()) return nullptr;
    try {
        // The compound-file engine reads files: the storage goes to a private temporary one.
        platform::TemporaryFile file =
            platform::TemporaryFile::create(QString(), QStringLiteral("ole"));
        file.write(storage);
        file.closeDescriptor();
        const auto cf = platform::cfb::CompoundFile::open(file.path(), platform::cfb::Access::Read,
                                                          platform::cfb::Share::DenyWrite);
        const platform::cfb::Storage root = cf->root();
        for (const platform::cfb::ElementInfo& child : root.children()) {
            // Streams within sub-storages are not searched; the first root stream that yields a
            // picture wins.
            if (child.isStorage() || !child.name.startsWith(QStringLiteral("\x02OlePres")))
                continue;
            if (auto picture = ReadOlePresentationStream(root.openStream(child.name).readAll()))
                return picture;
        }
    } catch (const std::exception&) {
    }
    return nullptr;
}

TLOOLE::TLOOLE(TComponent* owner) : TLORectBase(owner) {}
TLOOLE::~TLOOLE() = default;

void TLOOLE::DefineCustomProperties(TFiler& filer) {
    TLORectBase::DefineCustomProperties(filer);
    // The final flag passed is HasObject(), so an object without storage reports no data block.
    filer.DefineBlobProperty(
        QStringLiteral("Data"),
        [this](TStream& s) {
            // The block is read from its start, whatever the stream's position.
            s.SetPosition(0);
            LoadData(s.ReadToEnd());
        },
        [this](TStream& s) { s.WriteBytes(SaveData()); }, HasObject());
}

void TLOOLE::LoadData(const QByteArray& data) {
    // Old content is dropped first, so an empty block, or one that throws below, leaves no
    // embedded object.
    storage_.clear();
    presentation_.reset();
    if (data.isEmpty()) return;
    platform::ByteCursor c(data, msg::invalidStreamFormat());
    if (c.u32le() != kSignature) throw Exception(msg::invalidStreamFormat());
    const int32_t aspect = c.i32le();
    const int32_t length = c.i32le();
    if (length < 0 || length > c.remaining()) throw Exception(msg::invalidStreamFormat());
    // The aspect is kept only after the length check passes.
    drawAspect_ = aspect;
    storage_ = c.take(length).toByteArray();
    presentation_ = ReadOlePresentation(storage_);
    Changed();
    Invalidate();
}

QByteArray TLOOLE::SaveData() const {
    // An empty storage writes an empty block, which LoadData reads back as no object.
    if (storage_.isEmpty()) return {};
    QByteArray out(12, Qt::Uninitialized);
    qToLittleEndian(kSignature, out.data());
    qToLittleEndian(drawAspect_, out.data() + 4);
    qToLittleEndian(int32_t(storage_.size()), out.data() + 8);
    // Twelve bytes of header, then the storage unchanged.
    return out + storage_;
}

void TLOOLE::Paint() {
    TCanvas& canvas = Canvas();
    const TRect r = LogBounds();
    if (presentation_) {
        presentation_->Draw(canvas, r);
        return;
    }
    // The placeholder: a grey box with its diagonals.
    platform::CanvasStateKeeper keep(canvas);
    canvas.tools().pen = platform::Pen{};
    canvas.tools().pen.color = 0x808080;
    canvas.tools().brush = platform::Brush{};
    canvas.tools().brush.color = 0xC0C0C0;
    canvas.rectangle(r);
    canvas.moveTo({r.Left, r.Top});
    // The diagonals end one unit inside the right and bottom edges.
    canvas.lineTo({r.Right - 1, r.Bottom - 1});
    canvas.moveTo({r.Right - 1, r.Top});
    canvas.lineTo({r.Left, r.Bottom - 1});
}

void TLOOLE::SetEnclosingSize(int width, int height) {
    const TRect r = LogBounds();
    // The top-left corner stays; the right and bottom edges move to width and height beyond it.
    SetLogBounds(
        {r.Left, r.Top, platform::wrapSum(r.Left, width), platform::wrapSum(r.Top, height)});
}

void TLOOLE::DrawOutline(TCanvas& canvas) {
    const TRect r = LogBounds();
    // Five points, the last repeating the first, close the frame.
    canvas.polyline({{r.Left, r.Top},
                     {r.Right, r.Top},
                     {r.Right, r.Bottom},
                     {r.Left, r.Bottom},
                     {r.Left, r.Top}});
}

void TLOOLE::AssignProperties(const TDrawObject& source) {
    TLORectBase::AssignProperties(source);
    // Copying goes through SaveData and LoadData, so the picture is read again from the copied
    // storage. A source without storage leaves this object empty.
    if (const auto* other = dynamic_cast<const TLOOLE*>(&source)) LoadData(other->SaveData());
}
