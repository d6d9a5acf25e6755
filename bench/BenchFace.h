#pragma once
// The face the editing benchmarks work on: 46 two-line texts and four album photos holding
// the same 12-megapixel JPEG, on a site of 2970 x 2100 logical units.
#include "drawing/DrawSite.h"
#include "imaging/picture/JpegImage.h"
#include "objects/AlbumPhoto.h"
#include "objects/LOWizardText.h"
#include "objects/PhotoImageData.h"

#include <QBuffer>
#include <QImage>
#include <vector>

inline QByteArray BenchJpeg12mp() {
    static const QByteArray bytes = [] {
        QImage p(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < p.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
            for (int x = 0; x < p.width(); ++x) line[x] = qRgb(x % 251, y % 241, (x ^ y) & 255);
        }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        p.save(&buffer, "JPG", 85);
        return out;
    }();
    return bytes;
}

// Fills `site` with the face and answers its four photos; `displayed` builds their display
// pictures as an editor that has shown them would have.
inline std::vector<TLOAlbumPhoto*> FillBenchFace(TDrawSite& site, bool displayed) {
    site.Scaler().SetUnitDPI(254);
    site.SetLogSize(2970, 2100);
    for (int i = 0; i < 46; ++i) {
        auto t = std::make_unique<TLOWizardText>();
        t->SetLines({QStringLiteral("文字 %1").arg(i), QStringLiteral("二行目")});
        const int x = (i % 8) * 350, y = (i / 8) * 300;
        t->SetLogBounds({x, y, x + 300, y + 200});
        site.InsertObject(std::move(t));
    }
    std::vector<TLOAlbumPhoto*> photos;
    for (int i = 0; i < 4; ++i) {
        auto photo = std::make_unique<TLOAlbumPhoto>();
        photo->SetLogBounds({100 + i * 700, 1500, 700 + i * 700, 2000});
        auto jpeg = std::make_unique<TSafetyJPEGImage>();
        jpeg->SetBytes(BenchJpeg12mp());
        photo->PhotoImageObj()->Picture()->SetGraphic(std::move(jpeg));
        if (displayed) photo->EnsureDisplayed();
        photos.push_back(static_cast<TLOAlbumPhoto*>(site.InsertObject(std::move(photo))));
    }
    return photos;
}

inline int BenchDisplayedBuilds(const std::vector<TLOAlbumPhoto*>& photos) {
    int n = 0;
    for (const TLOAlbumPhoto* p : photos) n += p->DisplayedBuilds();
    return n;
}
