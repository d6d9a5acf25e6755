/*
 * Reads, writes and converts a byte-level printer settings record that comes in two layouts. The
 * narrow layout holds names as 32-byte CP932 strings, and the wide layout holds them as 32 UTF-16
 * units, with the fixed fields between the names copied unchanged. checkedAnsi and checkedWide
 * verify the record's own size field and keep only the fixed part plus its declared driver-extra
 * bytes. ansiToWide and wideToAnsi move records between the two layouts. The driver area after the
 * fixed part can carry an option list, framed by a magic tag and version and stored as
 * length-prefixed UTF-8 strings.
 */
#include "platform/spooler/DevMode.h"

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/ShiftJis.h"

#include <QtEndian>

namespace platform::devmode {
namespace {

constexpr char kMagic[4] = {'V', 'L', 'D', 'X'};
constexpr uint16_t kVersion = 1;
constexpr int kAnsiTail = kAnsiSize - LogPixels;  // 54 bytes after the form name
// The wide form name takes 64 bytes, so the fields after it start at 102 + 64 = 166.
constexpr int kWideFormName = 102;
constexpr int kWideLogPixels = 166;

// Rejects a record whose size field differs from the expected layout size. It then returns a copy
// of the fixed part plus the DriverExtra bytes it declares, e.g. a wide record with DriverExtra 40
// yields kWideSize + 40 bytes, and anything past that is dropped.
QByteArray checked(QByteArrayView bytes, int size) {
    ByteCursor c(bytes, msg::devModeInvalid());
    const int shift = size == kWideSize ? 32 : 0;  // the wide device name is 32 bytes longer
    if (c.u16leAt(Size + shift) != size) throw Exception(msg::devModeInvalid());
    const int total = size + c.u16leAt(DriverExtra + shift);
    return c.viewAt(0, total).toByteArray();
}

}  // namespace

// Unchecked little-endian accessors: the caller must keep offset plus the field width inside b.
int16_t i16(const QByteArray& b, int offset) {
    return qFromLittleEndian<int16_t>(b.constData() + offset);
}
uint16_t u16(const QByteArray& b, int offset) {
    return qFromLittleEndian<uint16_t>(b.constData() + offset);
}
uint32_t u32(const QByteArray& b, int offset) {
    return qFromLittleEndian<uint32_t>(b.constData() + offset);
}
void setI16(QByteArray& b, int offset, int value) {
    qToLittleEndian<int16_t>(int16_t(value), b.data() + offset);
}
void setU16(QByteArray& b, int offset, unsigned value) {
    qToLittleEndian<uint16_t>(uint16_t(value), b.data() + offset);
}
void setU32(QByteArray& b, int offset, uint32_t value) {
    qToLittleEndian<uint32_t>(value, b.data() + offset);
}

// Reads a 32-byte name field up to its first zero byte, or all 32 bytes when there is none, and
// decodes it from CP932.
QString name(const QByteArray& b, int offset) {
    const QByteArrayView v(b.constData() + offset, 32);
    const qsizetype end = v.indexOf('\0');
    const QByteArrayView s = end < 0 ? v : v.first(end);
    return fromCp932(s.data(), s.size());
}

// The field is zeroed before copying, so a shorter name leaves no old bytes behind. For example,
// 20 two-byte characters (40 bytes) are chopped one at a time to 15 characters (30 bytes).
void setName(QByteArray& b, int offset, const QString& text) {
    QString t = text;
    QByteArray u = toCp932(t);
    // Cut at a character boundary, keeping the terminating zero.
    while (u.size() > 31) {
        t.chop(1);
        u = toCp932(t);
    }
    std::fill(b.data() + offset, b.data() + offset + 32, '\0');
    std::copy(u.begin(), u.end(), b.data() + offset);
}

// A zeroed fixed part with only its size field set; DriverExtra is zero, so there is no driver
// area.
QByteArray emptyAnsi() {
    QByteArray b(kAnsiSize, '\0');
    setU16(b, Size, kAnsiSize);
    return b;
}

QByteArray checkedAnsi(QByteArrayView bytes) {
    return checked(bytes, kAnsiSize);
}
QByteArray checkedWide(QByteArrayView bytes) {
    return checked(bytes, kWideSize);
}

// Keeps the same DriverExtra count. The block from SpecVersion up to the form name goes to byte
// 64, and everything from LogPixels on, driver area included, follows the wide form name.
QByteArray ansiToWide(const QByteArray& ansi) {
    const int extra = u16(ansi, DriverExtra);
    QByteArray w(kWideSize + extra, '\0');
    const auto widen = [&](int from, int to) {
        const QString s = name(ansi, from);
        // At most 31 units are written, so the zero-filled buffer always leaves a terminating zero
        // unit.
        for (int i = 0; i < 31 && i < s.size(); ++i)
            qToLittleEndian<uint16_t>(s[i].unicode(), w.data() + to + 2 * i);
    };
    widen(DeviceName, 0);
    std::copy_n(ansi.constData() + SpecVersion, FormName - SpecVersion, w.data() + 64);
    widen(FormName, kWideFormName);
    std::copy_n(ansi.constData() + LogPixels, kAnsiTail + extra, w.data() + kWideLogPixels);
    // Size lies inside the block copied to byte 64, so its wide offset is shifted by 64 -
    // SpecVersion; DriverExtra keeps its copied value.
    setU16(w, 64 + (Size - SpecVersion), kWideSize);
    return w;
}

QByteArray wideToAnsi(const QByteArray& wide) {
    // DriverExtra is read from its shifted place inside the wide copy of the SpecVersion block.
    const int extra = u16(wide, 64 + (DriverExtra - SpecVersion));
    QByteArray a(kAnsiSize + extra, '\0');
    const auto narrow = [&](int from, int to) {
        QString s;
        for (int i = 0; i < 32; ++i) {
            const auto u = qFromLittleEndian<uint16_t>(wide.constData() + from + 2 * i);
            if (!u) break;
            s.append(QChar(u));
        }
        // setName may shorten a wide name so that it fits in 31 CP932 bytes.
        setName(a, to, s);
    };
    narrow(0, DeviceName);
    std::copy_n(wide.constData() + 64, FormName - SpecVersion, a.data() + SpecVersion);
    narrow(kWideFormName, FormName);
    std::copy_n(wide.constData() + kWideLogPixels, kAnsiTail + extra, a.data() + LogPixels);
    setU16(a, Size, kAnsiSize);
    return a;
}

// Writes all fields little-endian: tag, version, option count, then for each option its name and
// its value as a 16-bit length plus UTF-8 bytes. One option ("a", "bc") gives 4+2+2+(2+1)+(2+2) =
// 15 bytes. An encoding longer than kMaxDriverExtra throws, matching the limit setDriverArea
// enforces.
QByteArray encodeDriverData(const DriverData& data) {
    ByteWriter out;
    out.append(kMagic, 4).u16le(kVersion).u16le(uint16_t(data.options.size()));
    for (const auto& [name, value] : data.options)
        for (const QByteArray& s : {name.toUtf8(), value.toUtf8()})
            out.u16le(uint16_t(s.size())).append(s);
    if (out.size() > kMaxDriverExtra) throw Exception(msg::devModeInvalid());
    return out.take();
}

std::optional<DriverData> decodeDriverData(QByteArrayView area) {
    // An area without the tag yields nullopt rather than an error; a tagged area with another
    // version throws.
    if (area.size() < 4 || !area.startsWith(QByteArrayView(kMagic, 4))) return std::nullopt;
    ByteCursor c(area, msg::devModeInvalid());
    c.skip(4);
    if (c.u16le() != kVersion) throw Exception(msg::devModeInvalid());
    const int count = c.u16le();
    DriverData d;
    for (int i = 0; i < count; ++i) {
        const QByteArrayView n = c.take(c.u16le());
        const QByteArrayView v = c.take(c.u16le());
        d.options.append({QString::fromUtf8(n), QString::fromUtf8(v)});
    }
    return d;
}

// A view into ansi, valid only while ansi is unchanged; it relies on the array holding kAnsiSize +
// DriverExtra bytes, as checkedAnsi returns.
QByteArrayView driverArea(const QByteArray& ansi) {
    return QByteArrayView(ansi).sliced(kAnsiSize, u16(ansi, DriverExtra));
}

// Old driver bytes are cut off before the new area is appended. DriverExtra then records the new
// length, so driverArea finds exactly these bytes.
void setDriverArea(QByteArray& ansi, const QByteArray& area) {
    if (area.size() > kMaxDriverExtra) throw Exception(msg::devModeInvalid());
    ansi.truncate(kAnsiSize);
    ansi.append(area);
    setU16(ansi, DriverExtra, unsigned(area.size()));
}

}  // namespace platform::devmode
