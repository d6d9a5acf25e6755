#pragma once
// Helpers shared by the stream tests.

#include "document/stream/Component.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/Stream.h"
#include "document/stream/StreamErrors.h"
#include "platform/MessageOf.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

inline QByteArray streamOf(TComponent& root) {
    TMemoryStream s;
    WriteComponentStream(s, root);
    return s.Data();
}

// Reads a stream into a new object of the stored class.
template <class T = TComponent>
std::unique_ptr<T> readNew(const QByteArray& bytes) {
    TMemoryStream s(bytes);
    std::unique_ptr<TComponent> c(ReadComponentStream(s, nullptr));
    T* t = dynamic_cast<T*>(c.get());
    if (t) c.release();
    return std::unique_ptr<T>(t);
}

// What a failed read tells: the user's message and, apart from it, the offset where
// reading stopped (none when the error does not know it).
struct ReadFailure {
    QString message;
    std::optional<int64_t> offset;
    bool operator==(const ReadFailure&) const = default;
};
inline void PrintTo(const ReadFailure& f, std::ostream* os) {
    *os << '"' << f.message.toStdString() << '"';
    if (f.offset) *os << " at offset " << *f.offset;
}
inline ReadFailure failureOf(const std::exception& e) {
    return {MessageOf(e), StreamErrorOffset(e)};
}

// Builds stream bytes by hand: short strings and raw bytes.
struct Bytes {
    QByteArray b;
    Bytes& raw(std::initializer_list<int> bytes) {
        for (int x : bytes) b.append(char(x));
        return *this;
    }
    Bytes& str(const QByteArray& s) {
        b.append(char(s.size()));
        b.append(s);
        return *this;
    }
    Bytes& sig() {
        b.append("TPF0");
        return *this;
    }
    operator QByteArray() const { return b; }
};

inline QByteArray hex(const QByteArray& b) {
    return b.toHex(' ').toUpper();
}
