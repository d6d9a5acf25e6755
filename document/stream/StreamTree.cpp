/*
 * Reads and writes component streams: a four-byte signature, then a tree of entries, each an
 * optional prefix byte, a class name, a name, properties and children, with every list closed by a
 * zero byte. Parser walks the bytes through one cursor, recursing between value(), properties()
 * and entry() under a shared depth counter. The put functions write the same layout back in the
 * same order. readDocument chooses between a bare stream, a resource header around one stream, or
 * a count followed by streams, and writeDocument writes each Document::kind back out. The last
 * three functions build Values with the codes the writer would choose.
 */
#include "document/stream/StreamTree.h"

#include "document/Messages.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/Extended80.h"
#include "document/stream/StreamErrors.h"
#include "document/stream/ValueGrammar.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/ShiftJis.h"

#include <QtEndian>

namespace streamtree {
namespace {

// Caps how deeply entries, lists and collections may nest; past it, enter() raises an
// invalid-format error, so recursion on nested input stays bounded.
constexpr int kMaxDepth = 256;

// A cursor over a whole document whose failures are read errors at the offset where
// reading stopped.
platform::ByteCursor cursorOver(const QByteArray& bytes) {
    return platform::ByteCursor(bytes, [](qsizetype at) { throwReadError(at); });
}

[[noreturn]] void invalidValueAt(qsizetype offset) {
    throw EReadError(msg::invalidPropertyValue(), offset);
}

struct Parser {
    platform::ByteCursor c;
    int depth = 0;

    // Each caller that enters decrements depth only after it has consumed its closing zero byte.
    void enter() {
        if (++depth > kMaxDepth) throwInvalidFormat(c.position());
    }
    QByteArray take(qsizetype n) { return c.take(n).toByteArray(); }
    QByteArray shortStr() { return take(c.u8()); }
    // Peeks before skipping so that an invalid-format error reports the offset of the bad byte
    // itself.
    ValueCode code() {
        const uint8_t b = c.peek();
        if (!isValueCode(b)) throwInvalidFormat(c.position());
        c.skip(1);
        return ValueCode(b);
    }
    // The next byte is an End (or a name's zero length).
    bool endOfList() const { return c.peek() == 0; }

    Value value() {
        Value v;
        v.code = code();
        const PayloadShape shape = payloadOf(v.code);
        switch (shape.kind) {
            case Payload::None:  // End is a property value only: the enumeration name "Null"
                break;
            case Payload::Integer:
                v.integer = c.intle(shape.size);
                break;
            case Payload::Raw:
                v.bytes = take(shape.size);
                break;
            case Payload::ShortBytes:
                v.bytes = shortStr();
                break;
            case Payload::LongBytes:
                v.bytes = take(c.i32le());
                break;
            case Payload::Utf16: {
                const int64_t n = c.i32le();
                // Checks n against half the remaining bytes before doubling it; for example, n = 5
                // with 9 bytes left gives 9/2 = 4, so reading fails here.
                if (n < 0 || n > c.remaining() / 2) throwReadError(c.position());
                const QByteArrayView raw = c.take(n * 2);
                v.wide.resize(qsizetype(n));
                for (qsizetype i = 0; i < n; ++i)
                    v.wide[i] = QChar(qFromLittleEndian<uint16_t>(raw.data() + 2 * i));
                break;
            }
            case Payload::List:
                enter();
                while (!endOfList()) v.list.push_back(value());
                // Consumes the End that stopped the loop.
                c.skip(1);
                --depth;
                break;
            case Payload::Names:
                // The terminator is the zero length byte of an empty short string, which shortStr
                // consumes itself, so no skip follows.
                for (QByteArray m = shortStr(); !m.isEmpty(); m = shortStr()) v.members << m;
                break;
            case Payload::Collection:
                enter();
                while (!endOfList()) {
                    Item item;
                    // The index is optional and is recognised only by peeking at an integer code;
                    // the position is saved first so that a missing List code is reported at that
                    // code's byte.
                    if (isIntegerCode(ValueCode(c.peek()))) item.index = value();
                    const qsizetype at = c.position();
                    if (code() != ValueCode::List) invalidValueAt(at);
                    properties(item.properties);
                    v.items.push_back(std::move(item));
                }
                c.skip(1);
                --depth;
                break;
        }
        return v;
    }

    // Reads name/value pairs until a zero byte, which is the length of an empty name and also an
    // End, so the same test covers both.
    void properties(std::vector<Property>& out) {
        while (!endOfList()) {
            Property p;
            p.name = shortStr();
            p.value = value();
            out.push_back(std::move(p));
        }
        c.skip(1);
    }

    Entry entry() {
        enter();
        Entry e;
        const uint8_t first = c.peek();
        // A prefix byte has F in its high nibble and flags in its low one: 0xF2 sets bit 2, so an
        // integer position value follows, while 0xF1 has no position.
        if ((first & 0xF0) == 0xF0) {
            c.skip(1);
            e.hasPrefix = true;
            e.flags = first & 0x0F;
            if (e.flags & 2) {
                const qsizetype at = c.position();
                e.position = value();
                if (!isIntegerCode(e.position->code)) invalidValueAt(at);
            }
        }
        e.className = shortStr();
        e.name = shortStr();
        properties(e.properties);
        while (!endOfList()) e.children.push_back(entry());
        c.skip(1);
        --depth;
        return e;
    }
};

// Truncates to kMaxShortBytes: a 300-byte name is written as length 255 followed by its first 255
// bytes.
void putStr(platform::ByteWriter& out, const QByteArray& s) {
    const qsizetype n = std::min<qsizetype>(s.size(), kMaxShortBytes);
    out.u8(uint8_t(n)).append(QByteArrayView(s).first(n));
}

void putValue(platform::ByteWriter& out, const Value& v);

void putProperties(platform::ByteWriter& out, const std::vector<Property>& props) {
    for (const Property& p : props) {
        putStr(out, p.name);
        putValue(out, p.value);
    }
    out.u8(0);
}

// Writes each payload in the layout value() reads.
void putValue(platform::ByteWriter& out, const Value& v) {
    out.u8(uint8_t(v.code));
    const PayloadShape shape = payloadOf(v.code);
    switch (shape.kind) {
        case Payload::None:
            break;
        case Payload::Integer:
            out.intle(uint64_t(v.integer), shape.size);
            break;
        case Payload::Raw:
            out.append(v.bytes);
            break;
        case Payload::ShortBytes:
            putStr(out, v.bytes);
            break;
        case Payload::LongBytes:
            out.u32le(uint32_t(v.bytes.size()));
            out.append(v.bytes);
            break;
        case Payload::Utf16:
            // The count is in UTF-16 units, not bytes, matching the reader's n.
            out.u32le(uint32_t(v.wide.size()));
            for (QChar ch : v.wide) out.u16le(ch.unicode());
            break;
        case Payload::List:
            for (const Value& x : v.list) putValue(out, x);
            out.u8(0);
            break;
        case Payload::Names:
            for (const QByteArray& m : v.members) putStr(out, m);
            out.u8(0);
            break;
        case Payload::Collection:
            for (const Item& item : v.items) {
                // The index is written only when present, and the List code is then written
                // literally because the reader requires it before the properties.
                if (item.index) putValue(out, *item.index);
                out.u8(uint8_t(ValueCode::List));
                putProperties(out, item.properties);
            }
            out.u8(0);
            break;
    }
}

void putEntry(platform::ByteWriter& out, const Entry& e) {
    if (e.hasPrefix) {
        out.u8(uint8_t(0xF0 | (e.flags & 0x0F)));
        // The position goes out only when flag bit 2 is set and a position is held, so a prefix
        // without bit 2 drops any stored position.
        if ((e.flags & 2) && e.position) putValue(out, *e.position);
    }
    putStr(out, e.className);
    putStr(out, e.name);
    putProperties(out, e.properties);
    for (const Entry& child : e.children) putEntry(out, child);
    out.u8(0);
}

void putStream(platform::ByteWriter& out, const Entry& root) {
    out.append(QByteArrayView(kStreamSignature, 4));
    putEntry(out, root);
}

}  // namespace

// offset is read and updated: reading starts there, and on return offset points just past the
// stream's final End, which lets readList chain streams.
Entry readStream(const QByteArray& bytes, qsizetype& offset) {
    Parser p{cursorOver(bytes)};
    p.c.seek(offset);
    if (p.c.take(4) != QByteArrayView(kStreamSignature, 4)) throwInvalidFormat(offset);
    Entry e = p.entry();
    offset = p.c.position();
    return e;
}

namespace {
Document readResource(const QByteArray& bytes) {
    Document doc;
    doc.kind = Document::Resource;
    platform::ByteCursor c = cursorOver(bytes);
    if (c.take(3) != QByteArrayView("\xFF\x0A\x00", 3)) throwInvalidFormat(0);
    const qsizetype zero = bytes.indexOf('\0', 3);
    // The name's terminator must lie at index 78 or earlier, so the name is at most 75 bytes.
    if (zero < 0 || zero > 78) throwInvalidFormat(3);
    doc.resourceName = bytes.mid(3, zero - 3);
    c.seek(zero + 1);
    // Skips the two flag bytes and the four length bytes without checking them; the stream's own
    // End marks where it stops.
    c.skip(2 + 4);  // flags and length
    qsizetype offset = c.position();
    doc.entries.push_back(readStream(bytes, offset));
    return doc;
}

Document readList(const QByteArray& bytes) {
    Document doc;
    doc.kind = Document::List;
    platform::ByteCursor c = cursorOver(bytes);
    const int64_t count = c.i32le();
    if (count < 0) throwInvalidFormat(0);
    // The smallest stream is 8 bytes (4 signature bytes, two zero name lengths, an empty
    // properties End and a children End), so a count larger than remaining/8 cannot fit.
    if (count > c.remaining() / 8) throwReadError(c.position());
    qsizetype offset = 4;
    for (int64_t i = 0; i < count; ++i) doc.entries.push_back(readStream(bytes, offset));
    return doc;
}
}  // namespace

Document readDocument(const QByteArray& bytes) {
    if (bytes.startsWith(QByteArray(kStreamSignature, 4))) {
        Document doc;
        qsizetype offset = 0;
        doc.entries.push_back(readStream(bytes, offset));
        return doc;
    }
    // Tries the resource form first, then the list form; if both fail, the bare throw rethrows the
    // resource reader's exception, since the inner catch has already finished.
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && bytes[1] == 10 && bytes[2] == 0) {
        // A list whose count's low bytes are FF 0A 00 begins the same way.
        try {
            return readResource(bytes);
        } catch (const Exception&) {
            try {
                return readList(bytes);
            } catch (const Exception&) {
            }
            throw;
        }
    }
    // Input of one or two bytes beginning with FF is too short for a list count, so the resource
    // reader is the one that reports the failure.
    if (!bytes.isEmpty() && uint8_t(bytes[0]) == 0xFF && bytes.size() < 4)
        return readResource(bytes);
    // Everything else, including empty input, is read as a list, and a count that cannot be read
    // fails there.
    return readList(bytes);
}

QByteArray writeStream(const Entry& root) {
    platform::ByteWriter out;
    putStream(out, root);
    return out.take();
}

QByteArray writeDocument(const Document& doc) {
    platform::ByteWriter out;
    switch (doc.kind) {
        case Document::Bare:
            for (const Entry& e : doc.entries) putStream(out, e);
            break;
        case Document::Resource: {
            platform::ByteWriter body;
            // The body is built first because the header needs its size; only the first entry is
            // written, and the name is cut to 63 bytes.
            if (!doc.entries.empty()) putStream(body, doc.entries.front());
            PutResourceHeader(out,
                              QByteArrayView(doc.resourceName)
                                  .first(std::min<qsizetype>(doc.resourceName.size(), 63)),
                              uint32_t(body.size()));
            out.append(body.bytes());
            break;
        }
        case Document::List:
            out.u32le(uint32_t(doc.entries.size()));
            for (const Entry& e : doc.entries) putStream(out, e);
            break;
    }
    return out.take();
}

// Picks the smallest code that holds v: 300 becomes Int16, and 70000 becomes Int32.
Value integerValue(int64_t v) {
    Value out;
    out.integer = v;
    out.code = smallestIntegerCode(v);
    return out;
}

// Keeps CP932 bytes when the conversion loses nothing, as String up to 255 bytes and LString
// beyond; otherwise it stores the text as WString.
Value stringValue(const QString& text) {
    Value out;
    bool lossless = true;
    out.bytes = platform::toCp932(text, &lossless);
    if (!lossless) {
        out.bytes.clear();
        out.code = ValueCode::WString;
        out.wide = text;
    } else {
        out.code = narrowStringCode(out.bytes.size());
    }
    return out;
}

// Stores the 80-bit extended form of v as 10 raw bytes, the size the Extended shape reads.
Value extendedValue(double v) {
    Value out;
    out.code = ValueCode::Extended;
    const Extended80 e = Extended80::fromDouble(v);
    out.bytes = QByteArray(reinterpret_cast<const char*>(e.bytes().data()), 10);
    return out;
}

}  // namespace streamtree
