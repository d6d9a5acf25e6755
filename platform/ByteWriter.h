#pragma once
// Bytes assembled for a file, a stream or the clipboard: the counterpart of ByteCursor.
// Integers are written little-endian unless the call names another order; a length or an
// offset known only later is written as a placeholder and patched in place. The calls
// that add bytes return the writer, so that a record's fields read as one line.

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {

class ByteWriter {
public:
    ByteWriter() = default;
    // Goes on after `start`: positions count from its first byte.
    explicit ByteWriter(QByteArray start) : bytes_(std::move(start)) {}

    // The number of bytes written, which is where the next one goes.
    qsizetype position() const { return bytes_.size(); }
    qsizetype size() const { return bytes_.size(); }
    bool isEmpty() const { return bytes_.isEmpty(); }
    const QByteArray& bytes() const { return bytes_; }
    // The bytes, leaving the writer empty.
    QByteArray take() { return std::exchange(bytes_, QByteArray()); }
    // Empties the writer and keeps its memory for the next bytes.
    void clear() { bytes_.resize(0); }
    void reserve(qsizetype n) { bytes_.reserve(n); }

    ByteWriter& u8(std::uint8_t v) {
        bytes_.append(char(v));
        return *this;
    }
    ByteWriter& u16le(std::uint16_t v) { return put(qToLittleEndian(v)); }
    ByteWriter& u32le(std::uint32_t v) { return put(qToLittleEndian(v)); }
    ByteWriter& u64le(std::uint64_t v) { return put(qToLittleEndian(v)); }
    ByteWriter& i16le(std::int16_t v) { return u16le(std::uint16_t(v)); }
    ByteWriter& i32le(std::int32_t v) { return u32le(std::uint32_t(v)); }
    ByteWriter& u16be(std::uint16_t v) { return put(qToBigEndian(v)); }
    ByteWriter& u32be(std::uint32_t v) { return put(qToBigEndian(v)); }
    // An IEEE single, its bits little-endian.
    ByteWriter& f32le(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32le(bits);
    }
    // The low `n` bytes (1 to 8) of `v`, least significant first: the integer of n bytes
    // that ByteCursor::intle reads back.
    ByteWriter& intle(std::uint64_t v, int n) {
        Q_ASSERT(n >= 1 && n <= 8);
        for (int i = 0; i < n; ++i, v >>= 8) bytes_.append(char(v & 0xFF));
        return *this;
    }

    ByteWriter& append(QByteArrayView v) {
        bytes_.append(v);
        return *this;
    }
    ByteWriter& append(const void* data, qsizetype n) {
        bytes_.append(static_cast<const char*>(data), n);
        return *this;
    }
    ByteWriter& zeros(qsizetype n) {
        if (n > 0) bytes_.append(n, '\0');
        return *this;
    }
    // Zero bytes up to the next multiple of `unit` bytes.
    ByteWriter& padTo(qsizetype unit) {
        Q_ASSERT(unit > 0);
        return zeros((unit - bytes_.size() % unit) % unit);
    }

    // Four zero bytes to be patched later; returns where they are.
    qsizetype placeholder32() {
        const qsizetype at = position();
        u32le(0);
        return at;
    }
    // Patches bytes written earlier; they must all be there.
    void setU8At(qsizetype at, std::uint8_t v) { patch(at, &v, 1); }
    void setU16leAt(qsizetype at, std::uint16_t v) {
        const auto le = qToLittleEndian(v);
        patch(at, &le, 2);
    }
    void setU32leAt(qsizetype at, std::uint32_t v) {
        const auto le = qToLittleEndian(v);
        patch(at, &le, 4);
    }
    void setI32leAt(qsizetype at, std::int32_t v) { setU32leAt(at, std::uint32_t(v)); }
    // Patches the 32-bit length at `at` with the number of bytes from `from` to the end.
    void setLength32At(qsizetype at, qsizetype from) {
        setU32leAt(at, std::uint32_t(position() - from));
    }

private:
    template <class T>
    ByteWriter& put(T ordered) {
        bytes_.append(reinterpret_cast<const char*>(&ordered), sizeof ordered);
        return *this;
    }
    void patch(qsizetype at, const void* v, qsizetype n) {
        Q_ASSERT(at >= 0 && n <= bytes_.size() - at);
        std::memcpy(bytes_.data() + at, v, size_t(n));
    }

    QByteArray bytes_;
};

}  // namespace platform
