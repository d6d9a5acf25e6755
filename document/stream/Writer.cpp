/*
 * Serializes components into a byte stream as tagged values: each value starts with a one-byte
 * code followed by its payload, and a component entry is its class name, its name, its property
 * list, an End code, its child entries and another End. Bytes collect in buffer_ and reach the
 * stream only through FlushBuffer or a direct write of a block too large for the buffer, so the
 * caller must flush at the end. path_ carries a dotted prefix while the properties of a nested
 * object are written inline, and depth_ counts component and property-list nesting and raises a
 * write error past kMaxDepth.
 */
#include "document/stream/Writer.h"

#include "document/Messages.h"
#include "document/stream/Collection.h"
#include "document/stream/Component.h"
#include "document/stream/Encoding.h"
#include "document/stream/IdentMaps.h"
#include "document/stream/References.h"
#include "document/stream/Stream.h"
#include "document/stream/StreamErrors.h"
#include "document/stream/ValueGrammar.h"

#include <QScopeGuard>

namespace {
// Nested objects deeper than this are a cycle, not data.
constexpr int kMaxDepth = 256;
}  // namespace

TWriter::TWriter(TStream& stream, int bufferSize)
    : TFiler(stream), capacity_(std::max(bufferSize, 16)) {
    buffer_.reserve(capacity_);
}

void TWriter::FlushBuffer() {
    if (buffer_.isEmpty()) return;
    // The buffer is empty afterwards even when the stream fails.
    const auto empty = qScopeGuard([this] { buffer_.clear(); });
    stream_.WriteBuffer(buffer_.bytes().constData(), buffer_.size());
}

int64_t TWriter::Position() const {
    // Buffered bytes have not reached the stream yet but are counted, so this is where the next
    // value will land.
    return stream_.Position() + buffer_.size();
}

platform::ByteWriter& TWriter::room(qsizetype n) {
    // Precondition: n must not exceed capacity_; after the flush the buffer is empty, so the typed
    // writes chained onto the result never overflow it.
    if (buffer_.size() + n > capacity_) FlushBuffer();
    return buffer_;
}

void TWriter::Write(const void* data, int64_t count) {
    if (count <= 0) return;
    // Example with capacity 4096 and 4000 bytes buffered: 200 more bytes flush the 4000 and are
    // then buffered, while 5000 bytes flush and go directly to the stream. Flushing first keeps
    // the bytes in order.
    if (buffer_.size() + count > capacity_) {
        FlushBuffer();
        // What does not fit a buffer goes straight to the stream.
        if (count >= capacity_) return stream_.WriteBuffer(data, count);
    }
    buffer_.append(data, qsizetype(count));
}

void TWriter::WriteValue(ValueCode code) {
    room(1).u8(uint8_t(code));
}

void TWriter::WriteInteger(int32_t value) {
    // The payload is that many low-order bytes of the value sign-extended to 64 bits, so a
    // negative value keeps its two's complement form in Int8 or Int16 too.
    const ValueCode code = smallestIntegerCode(value);
    const int size = payloadOf(code).size;
    room(1 + size).u8(uint8_t(code)).intle(uint64_t(int64_t(value)), size);
}

void TWriter::WriteBoolean(bool value) {
    WriteValue(value ? ValueCode::True : ValueCode::False);
}

void TWriter::WriteString(const QString& value) {
    bool lossless = true;
    const QByteArray bytes = encodeStored(value, &lossless);
    // When the stored encoding loses characters the text goes out as WString: a 32-bit count of
    // UTF-16 units (QString::size, so a surrogate pair counts as two), then each unit as 16-bit
    // little-endian.
    if (!lossless) {
        room(5).u8(uint8_t(ValueCode::WString)).i32le(int32_t(value.size()));
        for (QChar c : value) room(2).u16le(c.unicode());
    } else if (narrowStringCode(bytes.size()) == ValueCode::String) {
        WriteValue(ValueCode::String);
        WriteStr(bytes);
    } else {
        room(5).u8(uint8_t(ValueCode::LString)).i32le(int32_t(bytes.size()));
        Write(bytes.constData(), bytes.size());
    }
}

void TWriter::WriteIdent(const QString& ident) {
    WriteValue(ValueCode::Ident);
    // An identifier always goes through WriteStr, so one longer than the short limit is cut there.
    WriteStr(encodeStored(ident));
}

void TWriter::WriteFloat(const Extended80& value) {
    // One code byte followed by the 10 raw bytes of the 80-bit value.
    room(11).u8(uint8_t(ValueCode::Extended)).append(value.bytes().data(), 10);
}

void TWriter::WriteBinary(const QByteArray& bytes) {
    room(5).u8(uint8_t(ValueCode::Binary)).i32le(int32_t(bytes.size()));
    Write(bytes.constData(), bytes.size());
}

void TWriter::WriteStr(const QByteArray& bytes) {
    // A short string holds at most kMaxShortBytes bytes; a longer one is cut at the last
    // whole character (a Shift-JIS lead byte takes its trail byte with it).
    int n = 0;
    while (n < bytes.size()) {
        const auto b = uchar(bytes[n]);
        // Bytes 0x81–0x9F and 0xE0–0xFC count as lead bytes of a two-byte character; when the
        // limit falls between such a lead byte and its trail, both are left out.
        const int width = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        if (n + width > kMaxShortBytes) break;
        n += width;
    }
    // A lead byte that is the last byte pushes n one past the data: for the two bytes 'A', 0x82
    // the loop ends with n = 3, and this clips it back to 2.
    n = int(std::min<qsizetype>(n, bytes.size()));
    room(1).u8(uint8_t(n));
    Write(bytes.constData(), n);
}

void TWriter::writePropName(const QString& name) {
    // Inside a nested object path_ supplies the prefix, so Font. plus Size writes Font.Size.
    WriteStr(encodeStored(path_ + name));
}

void TWriter::WriteSignature() {
    Write(kStreamSignature, 4);
}

void TWriter::WriteRootComponent(TComponent& root) {
    // Kept for Class properties, whose component references are written as a path relative to this
    // root.
    root_ = &root;
    WriteComponent(root);
}

void TWriter::WriteComponent(TComponent& component) {
    // Counted together with WriteProperties, so one component with its property list uses two
    // levels of kMaxDepth.
    if (++depth_ > kMaxDepth) throwWriteError();
    WriteStr(encodeStored(component.ClassName()));
    WriteStr(encodeStored(component.Name()));
    // This component's property names get no prefix even when it is reached from inside a nested
    // object's properties; the outer prefix comes back afterwards.
    const QString savedPath = path_;
    path_.clear();
    WriteProperties(component);
    path_ = savedPath;
    // The first End closes the property list, the second the list of children.
    WriteListEnd();
    component.EnumStreamChildren([this](TComponent& child) { WriteComponent(child); });
    WriteListEnd();
    --depth_;
}

void TWriter::WriteProperties(const TPersistent& instance) {
    if (++depth_ > kMaxDepth) throwWriteError();
    for (const PropInfo& p : instance.Properties().entries()) {
        // Only properties with both accessors that report themselves stored are written; the rest
        // leave no trace in the stream.
        if (!p.hasGetter() || !p.hasSetter() || !p.isStored(instance)) continue;
        writeProperty(instance, p);
    }
    // Custom properties follow the published ones, with this writer as the filer.
    const_cast<TPersistent&>(instance).DefineCustomProperties(*this);
    --depth_;
}

void TWriter::writeProperty(const TPersistent& instance, const PropInfo& p) {
    // Every kind but Class and Method skips a value equal to its default (Float: zero, String:
    // empty), so only values that differ leave a name in the stream.
    switch (p.kind) {
        case PropKind::Integer: {
            const int32_t v = p.getOrd(instance);
            if (v == p.defaultValue) return;
            writePropName(p.name);
            // An integer with a name in the property's ident map is stored as that ident; any
            // other value as a number.
            if (p.idents) {
                if (const auto name = p.idents->nameOf(v)) return WriteIdent(*name);
            }
            return WriteInteger(v);
        }
        case PropKind::Char: {
            const int32_t v = p.getOrd(instance);
            if (v == p.defaultValue) return;
            writePropName(p.name);
            WriteValue(ValueCode::String);
            // Only the low 8 bits of the ordinal are kept, as a one-byte short String.
            return WriteStr(QByteArray(1, char(v & 0xFF)));
        }
        case PropKind::Enumeration: {
            const int32_t v = p.getOrd(instance);
            if (v == p.defaultValue) return;
            // Boolean enumerations become True/False codes; others are stored by the name at their
            // ordinal, and an ordinal outside the name list raises an invalid-property-value error
            // before any name is written.
            if (p.enumType->boolean) {
                writePropName(p.name);
                return WriteBoolean(v != 0);
            }
            if (v < 0 || v >= p.enumType->values.size())
                throw EWriteError(msg::invalidPropertyValue());
            writePropName(p.name);
            return WriteIdent(p.enumType->values[v]);
        }
        case PropKind::Set: {
            const int32_t v = p.getOrd(instance);
            if (v == p.defaultValue) return;
            writePropName(p.name);
            WriteValue(ValueCode::Set);
            // Each set bit i below 32 and below the name count writes name i, and an empty short
            // string ends the list. Example: mask 5 with names a, b, c writes Set, a, c, then a
            // zero length byte.
            const auto mask = uint32_t(v);
            for (int i = 0; i < 32 && i < p.enumType->values.size(); ++i)
                if (mask & (uint32_t(1) << i)) WriteStr(encodeStored(p.enumType->values[i]));
            return WriteStr(QByteArray());
        }
        case PropKind::Float: {
            const Extended80 v = p.getFloat(instance);
            if (v.isZero()) return;
            writePropName(p.name);
            return WriteFloat(v);
        }
        case PropKind::String: {
            const QString v = p.getString(instance);
            if (v.isEmpty()) return;
            writePropName(p.name);
            return WriteString(v);
        }
        case PropKind::Class: {
            const TPersistent* v = p.getObject(instance);
            if (!v) return;
            if (const auto* c = dynamic_cast<const TComponent*>(v)) {
                // A component is stored by its reference path from root_; when that path is empty
                // the property is left out, name included.
                const QString path = referencePath(c, root_);
                if (path.isEmpty()) return;
                writePropName(p.name);
                return WriteIdent(path);
            }
            if (const auto* coll = dynamic_cast<const TCollection*>(v)) {
                writePropName(p.name);
                return WriteCollection(*coll);
            }
            // Any other object is not a value of its own: its properties are written inline under
            // names prefixed with this property's name and a dot.
            const QString saved = path_;
            path_ += p.name + u'.';
            WriteProperties(*v);
            path_ = saved;
            return;
        }
        case PropKind::Method:
            return;  // no root class publishes methods
    }
}

void TWriter::WriteCollection(const TCollection& collection) {
    // Each item is a List … End block of its properties with no name prefix; a final End closes
    // the collection.
    WriteValue(ValueCode::Collection);
    const QString saved = path_;
    path_.clear();
    for (int i = 0; i < collection.Count(); ++i) {
        WriteListBegin();
        WriteProperties(*collection.Items(i));
        WriteListEnd();
    }
    path_ = saved;
    WriteListEnd();
}

void TWriter::DefineValueProperty(const QString& name, const std::function<void(TReader&)>&,
                                  const std::function<void(TWriter&)>& write, bool hasData) {
    // The read callback is unused here; nothing is written without data or without a write
    // callback, otherwise the name precedes whatever the callback writes.
    if (!hasData || !write) return;
    writePropName(name);
    write(*this);
}

void TWriter::DefineBlobProperty(const QString& name, const std::function<void(TStream&)>&,
                                 const std::function<void(TStream&)>& write, bool hasData) {
    if (!hasData || !write) return;
    writePropName(name);
    // The callback writes into a memory stream first so that its size is known for the Binary
    // length field.
    TMemoryStream blob;
    write(blob);
    WriteBinary(blob.Data());
}
