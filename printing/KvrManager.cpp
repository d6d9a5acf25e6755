/*
 * Builds the colour-matching manager on the bound engine and the kvrctrl control library. A source
 * is either a path set directly or a graphic saved to a temporary file. recordPath turns it into
 * the fixed-size path record that InspectSource, CorrectSource and DescribeKvrSource copy into
 * zero-filled buffers. Engine queries open a handle on that record and delete it before returning,
 * while a correction runs StartKvrImage, GetKvrImage and EndKvrImage in that order, with the
 * library writing into a QImage. lastResult_ keeps the library's code of the last failed step for
 * LastResult.
 */
#include "printing/KvrManager.h"

#include "imaging/codecs/Limits.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/SafetyBitmap.h"
#include "imaging/picture/TemporaryPicture.h"
#include "printing/KvrBinding.h"
#include "printing/KvrPrinter.h"

#include <QFile>
#include <algorithm>
#include <cstring>

// Set outside this file; IsAvailable reads it only when asked about colour matching.
bool KvrRefusedForPrint = false;
bool KvrPrintActive = false;

namespace {

// The source path as the records hold it; none when it does not fit: a path of 520
// bytes or more is refused rather than cut to another file's name.
std::optional<QByteArray> recordPath(const QString& path) {
    // encodeName gives the bytes the file system uses for the path, which is what the engine's
    // record holds.
    const QByteArray bytes = QFile::encodeName(path);
    // Refusing a size equal to KVR_PATH_BYTES leaves room for the zero that the zero-filled
    // buffers keep after the copy. An embedded zero would end the path early in that record, so it
    // is refused too.
    if (bytes.isEmpty() || bytes.size() >= KVR_PATH_BYTES || bytes.contains('\0'))
        return std::nullopt;
    return bytes;
}

// 2 (TIFF) for files that begin as TIFF files do, else 1 (JPEG).
int sourceType(const QString& path) {
    QFile f(path);
    // A file that cannot be opened is treated as JPEG.
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QByteArray head = f.read(4);
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4) ? 2 : 1;
}

// Tells the engine the profile of the current printer's output for print corrections.
void announcePrinterProfile() {
    const auto printer = CurrentKvrPrinter();
    if (!printer) return;  // none installed: what the environment says stays
    const QString profile = printer->ColourProfile();
    if (profile.isEmpty())
        qunsetenv("OXKVR_PRINTER_PROFILE");
    else
        qputenv("OXKVR_PRINTER_PROFILE", QFile::encodeName(profile));
}

}  // namespace

TKVRManager::~TKVRManager() = default;

bool TKVRManager::IsAvailable(bool forKvr) {
    // With forKvr false the user's refusal is ignored, so Exif Print stays available whenever the
    // engine is bound.
    return BoundKvrEngine() != nullptr && !(forKvr && KvrRefusedForPrint);
}

void TKVRManager::SaveGraphicToTemp(const TGraphic& graphic) {
    // The previous temporary file is removed before the new one is created, so a manager holds at
    // most one.
    temp_.remove();
    platform::TemporaryFile temp =
        platform::TemporaryFile::create(TemporaryPictureFolder(), QStringLiteral("mtf"));
    // SaveToFile gets only the path, so the descriptor opened by create is closed before it
    // writes.
    temp.closeDescriptor();
    graphic.SaveToFile(temp.path());  // on failure the file goes with `temp`
    temp_ = std::move(temp);
    sourcePath_ = temp_.path();
}

bool TKVRManager::SavePictureToTemp(const TPictureEx& picture) {
    if (picture.Empty()) return false;
    SaveGraphicToTemp(*picture.Graphic());
    return true;
}

bool TKVRManager::PrinterSupportsKvr() {
    const auto printer = CurrentKvrPrinter();
    return printer && PrinterOffersKvr(*printer);
}

int TKVRManager::InspectSource() {
    const KvrEngine* engine = BoundKvrEngine();
    const auto bytes = recordPath(sourcePath_);
    if (!engine || !bytes) return 0;
    // recordPath keeps the bytes shorter than this zero-filled buffer, so the record always ends
    // in a zero.
    char path[KVR_PATH_BYTES] = {};
    std::memcpy(path, bytes->constData(), size_t(bytes->size()));
    void* handle = nullptr;
    // A negative result means no handle exists, so this exit has nothing to delete.
    if (engine->CreateKvrHandle(path, &handle) < 0) return 0;
    int flags = 0;
    int32_t found = 0;
    // Engine bits map to the manager's flags: found 6 (bits 2 and 4) gives kvrExifPrint |
    // kvrColourMatching, that is 3. A failed query leaves 0.
    if (engine->NotifyKVRMode(handle, &found) >= 0) {
        if (found & 2) flags |= kvrExifPrint;
        if (found & 4) flags |= kvrColourMatching;
    }
    // Released whether or not the query succeeded.
    engine->DeleteKvrHandle(handle);
    return flags;
}

bool TKVRManager::CorrectSource(TPictureEx& destination, bool forKvr, bool forPrint) {
    // Reset first so that a successful call reports 0.
    lastResult_ = 0;
    const auto bytes = recordPath(sourcePath_);
    if (!bytes) {
        lastResult_ = KVR_INVALID;
        return false;
    }
    KvrSource source{};
    std::memcpy(source.path, bytes->constData(), size_t(bytes->size()));
    source.type = sourceType(sourcePath_);
    // Only print corrections touch OXKVR_PRINTER_PROFILE; other corrections leave whatever value
    // an earlier print set.
    if (forPrint) announcePrinterProfile();

    KvrImage image{};
    int r = kvrctrl::StartKvrImage(&source, &image);
    bool done = false;
    if (r == KVR_OK) {
        // The size the file declares is checked before the bitmap is allocated.
        QImage bitmap;
        // Example: 4000 x 3000 is 12,000,000 pixels, allowed only within codecs::kMaxPixels; the
        // int64_t product cannot overflow for any int sides. A zero or negative side also leaves
        // the bitmap null.
        if (image.width > 0 && image.height > 0 &&
            int64_t(image.width) * image.height <= codecs::kMaxPixels)
            bitmap = QImage(image.width, image.height, QImage::Format_BGR888);
        // A refused size and a failed allocation both report KVR_NO_MEMORY.
        if (bitmap.isNull()) {
            r = KVR_NO_MEMORY;
        } else {
            // For a QImage scanline 0 is at the lowest address, so this yields row 0 as bits and
            // row order 2.
            const KvrBufferLayout layout =
                KvrLayoutOf(bitmap.scanLine(0), bitmap.scanLine(bitmap.height() - 1));
            image.bits = layout.bits;
            // Qt's padded row length is passed rather than width * 3, because each scanline is
            // aligned to 4 bytes.
            image.stride = int32_t(bitmap.bytesPerLine());
            KvrParams params{forKvr ? 300 : 200, forPrint ? 200 : 100, 2, layout.rowOrder};
            r = kvrctrl::GetKvrImage(&params, &image);
            if (r == KVR_OK) {
                // The bitmap moves into the destination only on success, so a failed correction
                // leaves destination as it was.
                destination.SetGraphic(std::make_unique<TSafetyBitmap>(std::move(bitmap)));
                done = true;
            }
        }
    }
    // EndKvrImage runs after every StartKvrImage, also when it failed or no bitmap could be made;
    // its result does not change the outcome.
    const int ended = kvrctrl::EndKvrImage(&image);
    if (!done) lastResult_ = r;
    (void)ended;
    return done;
}

bool TKVRManager::ConvertToPrinterRGB(const TPictureEx& source, TPictureEx& destination) {
    lastResult_ = 0;
    if (source.Empty()) return false;
    // Both images are Format_BGR888 of the same width, so they share one bytesPerLine and a single
    // stride in info serves both buffers.
    const QImage from = source.Graphic()->ToImage().convertToFormat(QImage::Format_BGR888);
    QImage to(from.size(), QImage::Format_BGR888);
    // A failed format conversion or allocation yields a null image.
    if (from.isNull() || to.isNull()) {
        lastResult_ = KVR_NO_MEMORY;
        return false;
    }
    // The lowest-addressed line of each: lines are converted independently, so the
    // pictures' top-down order needs nothing else.
    PrtDataInfo info{2, from.width(), from.height(), int32_t(from.bytesPerLine())};
    const int r = kvrctrl::ConvertRGBtoPrtData(from.constBits(), to.bits(), &info);
    if (r != KVR_OK) {
        lastResult_ = r;
        return false;
    }
    destination.SetGraphic(std::make_unique<TSafetyBitmap>(std::move(to)));
    return true;
}

std::shared_ptr<IKvrManager> NewKvrManager() {
    return std::make_shared<TKVRManager>();
}

KvrBufferLayout KvrLayoutOf(unsigned char* firstScanline, unsigned char* lastScanline) {
    if (firstScanline <= lastScanline) return {firstScanline, 2};
    return {lastScanline, 1};
}

QString DescribeKvrSource(const QString& path) {
    const KvrEngine* engine = BoundKvrEngine();
    const auto bytes = recordPath(path);
    // DescribeSource may be absent from the engine, so the pointer is tested before any handle is
    // opened.
    if (!engine || !engine->DescribeSource || !bytes) return {};
    char record[KVR_PATH_BYTES] = {};
    std::memcpy(record, bytes->constData(), size_t(bytes->size()));
    void* handle = nullptr;
    if (engine->CreateKvrHandle(record, &handle) < 0) return {};
    // Zero-filled, and its size is passed to the engine as the limit of what it writes.
    char text[2048] = {};
    const int r = engine->DescribeSource(handle, text, int(sizeof text));
    // The handle is released before the result is examined, pairing every successful
    // CreateKvrHandle with a delete.
    engine->DeleteKvrHandle(handle);
    return r < 0 ? QString() : QString::fromUtf8(text);
}
