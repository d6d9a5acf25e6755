/*
 * Frames component streams for storage: a bare stream is the signature plus the root's entry, a
 * resource adds a header with an encoded name and a length, and an object list is a 32-bit count
 * followed by bare streams. Writing goes through TWriter and reading through TReader, every read
 * holding the recursive process-wide lock. The object-list filter is held in an atomic and loaded
 * once per list read.
 */
#include "document/stream/ComponentStream.h"

#include "document/stream/Component.h"
#include "document/stream/Reader.h"
#include "document/stream/Stream.h"
#include "document/stream/StreamErrors.h"
#include "document/stream/Writer.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/ShiftJis.h"

#include <QScopeGuard>
#include <QtEndian>

#include <atomic>

namespace {
constexpr int kMaxResourceName = 63;
constexpr int kResourceHeaderProbe = 79;
constexpr uint16_t kResourceFlags = 0x1030;
// The smallest component stream: signature, two empty names and two Ends.
constexpr int64_t kMinStreamSize = 8;

std::atomic<ObjectListFilter> g_listFilter{nullptr};
}  // namespace

std::recursive_mutex& StreamReadLock() {
    static std::recursive_mutex m;
    return m;
}

void WriteComponentStream(TStream& stream, TComponent& root) {
    TWriter writer(stream);
    writer.WriteSignature();
    writer.WriteRootComponent(root);
    writer.FlushBuffer();
}

TComponent* ReadComponentStream(TStream& stream, TComponent* root) {
    std::lock_guard lock(StreamReadLock());
    TReader reader(stream);
    try {
        reader.ReadSignature();
        TComponent* result = reader.ReadRootComponent(root);
        reader.FinishRead();
        return result;
    } catch (...) {
        // FinishRead runs on the failure path too, before the error is passed on.
        reader.FinishRead();
        throw;
    }
}

QByteArray ResourceName(const QString& name) {
    // Everything from the first NUL on is dropped, and only ASCII a-z are upper-cased; other
    // letters keep their case.
    QString upper = name.left(name.indexOf(QChar(0)) < 0 ? name.size() : name.indexOf(QChar(0)));
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    QByteArray bytes = platform::toCp932(upper);
    if (bytes.size() <= kMaxResourceName) return bytes;
    // Cut at a character boundary so no half of a double-byte character remains.
    int cut = 0;
    // Walk whole characters, counting Shift JIS lead bytes as two; with 62 single bytes followed
    // by a double-byte character, i reaches 62, 62 + 2 exceeds 63, and the name is cut to 62
    // bytes.
    for (int i = 0; i < bytes.size();) {
        const auto b = uint8_t(bytes[i]);
        const int len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        if (i + len > kMaxResourceName) break;
        i += len;
        cut = i;
    }
    return bytes.left(cut);
}

void PutResourceHeader(platform::ByteWriter& out, QByteArrayView name, uint32_t length) {
    out.u8(0xFF).u16le(10).append(name).u8(0).u16le(kResourceFlags).u32le(length);
}

void WriteResourceHeader(TStream& stream, const QString& name, uint32_t length) {
    platform::ByteWriter h;
    PutResourceHeader(h, ResourceName(name), length);
    stream.WriteBytes(h.bytes());
}

QByteArray ReadResourceHeader(TStream& stream) {
    const int64_t start = stream.Position();
    char probe[kResourceHeaderProbe];
    // The probe is filled in one read; a shorter stream leaves fewer bytes, and the cursor reports
    // running past them as a read error through fail.
    const int64_t got = stream.Read(probe, kResourceHeaderProbe);
    // A header that fails leaves the stream where it began.
    auto fail = [&](bool badFormat, qsizetype at) {
        stream.SetPosition(start);
        if (badFormat) throwInvalidFormat(start + at);
        throwReadError(start + at);
    };
    platform::ByteCursor c(QByteArrayView(probe, qsizetype(got)),
                           [&](qsizetype at) { fail(false, at); });
    if (c.take(3) != QByteArrayView("\xFF\x0A\x00", 3)) fail(true, 0);
    // The name starts after the three fixed bytes, so its ending zero is searched from offset 3;
    // the returned name is the bytes between.
    const qsizetype nameEnd = c.bytes().indexOf('\0', 3);  // offset of the zero byte
    if (nameEnd < 0) fail(true, 3);
    c.seek(nameEnd + 1);
    c.skip(2 + 4);  // flags and length
    // The probe may have read beyond the header, so the stream is set back to just after the
    // length field.
    stream.SetPosition(start + c.position());
    return QByteArray(probe + 3, nameEnd - 3);
}

void WriteComponentResource(TStream& stream, const QString& name, TComponent& root) {
    // The length is written as 0 first and patched once the stream's size is known: the field is
    // the header's last four bytes, just before start, so a 120-byte stream gets 120 there.
    WriteResourceHeader(stream, name, 0);
    const int64_t start = stream.Position();
    WriteComponentStream(stream, root);
    const int64_t end = stream.Position();
    stream.SetPosition(start - 4);
    stream.WriteBytes(platform::ByteWriter().u32le(uint32_t(end - start)).bytes());
    stream.SetPosition(end);
}

TComponent* ReadComponentResource(TStream& stream, TComponent* root) {
    std::lock_guard lock(StreamReadLock());
    ReadResourceHeader(stream);
    return ReadComponentStream(stream, root);
}

void WriteObjectList(TStream& stream, std::span<TComponent* const> objects) {
    stream.WriteBytes(platform::ByteWriter().u32le(uint32_t(objects.size())).bytes());
    for (TComponent* c : objects) WriteComponentStream(stream, *c);
}

void ReadObjectList(std::vector<std::unique_ptr<TComponent>>& list, TStream& stream) {
    std::lock_guard lock(StreamReadLock());
    list.clear();
    unsigned char bytes[4];
    stream.ReadBuffer(bytes, 4);
    const int32_t count = qFromLittleEndian<int32_t>(bytes);
    if (count < 0) throwInvalidFormat(stream.Position() - 4);
    // Each stream needs at least kMinStreamSize bytes, so with 40 bytes remaining a count above 5
    // cannot be met and is refused before any object is read.
    if (count > stream.Remaining() / kMinStreamSize) throwReadError(stream.Position());
    const ObjectListFilter keep = g_listFilter.load();
    // A list that fails half-way is left empty.
    auto clearOnFailure = qScopeGuard([&list] { list.clear(); });
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<TComponent> object(ReadComponentStream(stream, nullptr));
        // Objects the filter rejects, or every object when none is installed, are destroyed here
        // by their unique_ptr.
        if (keep && keep(*object)) list.push_back(std::move(object));
    }
    clearOnFailure.dismiss();
}

void SetObjectListFilter(ObjectListFilter keep) {
    g_listFilter.store(keep);
}
