/*
 * Wraps bytes in the container and unwraps them again: a signature, a little-endian 32-bit
 * declared length, then a zlib stream. Compress writes the header with a ByteWriter, deflates at
 * level 9 into room sized by compressBound, and trims to what zlib produced. Decompress first
 * checks the signature and the declared length against the reader's limit and against what the
 * compressed bytes present could inflate to. It then inflates in growing steps capped at one byte
 * past the declared length, calls the HeadCheck once, and accepts only a finished stream of
 * exactly the declared size. Inflater ends the zlib state when any of these failures throws.
 */
#include "imaging/codecs/Container.h"

#include "imaging/Messages.h"
#include "imaging/codecs/Limits.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/Exception.h"

#include <zlib.h>
#include <cstring>

namespace codecs {
namespace {
constexpr char kSignature[kContainerSignatureSize] = {'Z', 'L', 'I', 'B', 'C', 'o', 'm',
                                                      'p', 'r', 'e', 's', 's', 0x1A};

// Every error leaves as an Exception wrapped in the cannot-decompress message; being noreturn lets
// callers skip return paths after it.
[[noreturn]] void fail(const QString& reason) {
    throw Exception(msg::cannotDecompress(reason));
}
[[noreturn]] void zlibFailed(const char* text) {
    fail(msg::libraryRefused(QStringLiteral("zlib"), QString::fromLatin1(text)));
}
}  // namespace

bool HasContainerSignature(QByteArrayView data) {
    return data.size() >= kContainerSignatureSize &&
           std::memcmp(data.data(), kSignature, kContainerSignatureSize) == 0;
}

QByteArray Compress(QByteArrayView plain) {
    // compressBound is deflate's worst case for this input; compress2 overwrites bound with the
    // size it actually wrote, which the resize below trims to.
    uLongf bound = compressBound(uLong(plain.size()));
    platform::ByteWriter header;
    header.append(kSignature, kContainerSignatureSize).u32le(quint32(plain.size()));
    QByteArray out = header.take();
    // The zlib stream is written straight after the 17 header bytes, so the buffer holds the
    // header plus the worst case.
    out.resize(kContainerHeaderSize + qsizetype(bound));
    if (compress2(reinterpret_cast<Bytef*>(out.data() + kContainerHeaderSize), &bound,
                  reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()), 9) != Z_OK)
        zlibFailed("compress2");
    out.resize(kContainerHeaderSize + qsizetype(bound));
    return out;
}

namespace {
// zlib's inflate state, ended whichever way inflating ends.
struct Inflater {
    // Value-initialised, so zalloc, zfree and opaque are null, which inflateInit takes as zlib's
    // default allocators.
    z_stream zs{};
    Inflater() {
        if (inflateInit(&zs) != Z_OK) zlibFailed("inflateInit");
    }
    // Runs when fail throws from inside the loop, so no path leaks the inflate state.
    ~Inflater() { inflateEnd(&zs); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};
}  // namespace

QByteArray Decompress(QByteArrayView data, qsizetype* consumed, const HeadCheck& checkHead,
                      std::int64_t limit) {
    if (!HasContainerSignature(data)) fail(msg::signatureMissing());
    // The signature check leaves at least 13 bytes; data of 13 to 16 bytes makes u32le call this
    // lambda and throw dataEndsAt.
    platform::ByteCursor header(data, [](qsizetype at) { fail(msg::dataEndsAt(at)); });
    header.skip(kContainerSignatureSize);
    const quint32 declared = header.u32le();
    // The declared length is checked against what the reader can use and against what the
    // bytes present can inflate to, before anything is inflated.
    const std::int64_t most = limit < 0 ? MaxPictureBytes() : std::min(limit, kMaxPictureBytes);
    // A negative limit takes the side-limited default; an explicit one is still capped by
    // kMaxPictureBytes, so limit 1000 gives most 1000.
    if (declared > most) fail(msg::declaredLengthTooLarge(declared, most));
    const qsizetype compressed = data.size() - kContainerHeaderSize;
    // With 100 compressed bytes at most 1032 x 100 + 1024 = 104224 can come out, so a declared
    // 200000 is refused before anything is inflated.
    if (declared > MaxInflated(compressed))
        fail(msg::declaredLengthExceedsData(declared, compressed));

    Inflater inflater;
    z_stream& zs = inflater.zs;
    // zlib's next_in is not const; inflate only reads through it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + kContainerHeaderSize));
    // avail_in is a 32-bit count, so longer input is offered only up to UINT32_MAX bytes.
    zs.avail_in =
        uInt(std::min<qsizetype>(data.size() - kContainerHeaderSize, qsizetype(UINT32_MAX)));
    QByteArray out;
    int rc = Z_OK;
    // Without a HeadCheck the check counts as already done.
    bool headChecked = !checkHead;
    while (rc != Z_STREAM_END) {
        // Grow by what has arrived, capped by what was declared.
        const qsizetype have = out.size();
        // Each step adds the current size, between 64 KiB and 16 MiB: 0 bytes grows by 64 KiB, 1
        // MiB by 1 MiB, 32 MiB by 16 MiB.
        const qsizetype room = std::clamp<qsizetype>(have, 64 * 1024, 16 * 1024 * 1024);
        const qsizetype limit = qsizetype(declared) + 1;  // one byte more detects overlong data
        const qsizetype grow = std::min(room, limit - have);
        // Once out holds declared + 1 bytes the loop stops and the length check below refuses the
        // overlong data.
        if (grow <= 0) break;
        out.resize(have + grow);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        zs.avail_out = uInt(grow);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Keeps only what inflate wrote; avail_out is the unused tail.
        out.resize(have + grow - qsizetype(zs.avail_out));
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // the input ended early
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            fail(msg::libraryRefused(QStringLiteral("zlib"),
                                     QString::fromLatin1(zs.msg ? zs.msg : zError(rc))));
        // The head is the first 64 KiB, or all declared bytes when fewer, or whatever there is
        // when the stream ends first.
        if (!headChecked && (out.size() >= std::min<qsizetype>(kContainerHeadSize, declared) ||
                             rc == Z_STREAM_END)) {
            headChecked = true;
            checkHead(QByteArrayView(out), qsizetype(declared));
        }
    }
    // total_in counts only the bytes inflate took, so bytes after the zlib stream are not reported
    // as consumed.
    const qsizetype used = kContainerHeaderSize + qsizetype(zs.total_in);
    // An unfinished stream still within the declared size means the input ran out; one that went
    // past it falls to the mismatch below.
    if (rc != Z_STREAM_END && out.size() <= qsizetype(declared)) fail(msg::compressedDataEnded());
    if (out.size() != qsizetype(declared)) fail(msg::lengthMismatch(declared, out.size()));
    if (consumed) *consumed = used;
    return out;
}

}  // namespace codecs
