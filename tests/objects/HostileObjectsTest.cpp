// Object lists written in the stream's text form with values no editor makes: edges far
// apart, shadow offsets, font heights and frame widths at the ends of the 32-bit range and
// a date format of hundreds of thousands of characters. Reading and painting them must
// neither overflow (the sanitizers abort) nor build what the values merely ask for.
#include "document/stream/Stream.h"
#include "document/stream/StreamText.h"
#include "drawing/DOList.h"
#include "drawing/FaceObjects.h"
#include "imaging/picture/PictureData.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/AlbumPhoto.h"
#include "objects/AlbumPhotoShared.h"
#include "objects/BackImage.h"
#include "objects/DateText.h"
#include "objects/ImageObject.h"
#include "objects/LODate.h"

#include <gtest/gtest.h>
#include <climits>

namespace {

// The hexadecimal picture data record of a small bitmap, as the text form writes binary.
QString pictureHex() {
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(qRgb(40, 80, 120));
    const TSafetyBitmap bitmap(img);
    TMemoryStream s;
    WritePictureData(&bitmap, s);
    return QString::fromLatin1(s.Data().toHex().toUpper());
}

void readList(const QString& text, TDOList& list) {
    TMemoryStream stream(streamtree::writeDocument(streamtree::parseDocument(text)));
    list.LoadFromStream(stream);
}

const char* const kHostile = R"(list 4
object TLOAlbumPhoto
  Left = -2000000000
  Top = -2000000000
  Width = -2000000000
  Height = -2000000000
  PhotoImageObj.Picture.Data = {%1}
  Shadow = True
  ShadowX = 2147483647
  ShadowY = -2147483648
  DisplayDate = True
  DateFormat = '%2'
  DateFont.Height = -2147483648
end
object TLOImage
  Left = 2147483647
  Top = -2147483648
  Width = 2147483647
  Height = 2147483647
  Picture.Data = {%1}
  Angle = 45
end
object TLOBackImage
  Left = 0
  Top = 0
  Width = 2000
  Height = 1500
  FrameWidth = -2147483648
end
object TLODate
  Left = 100
  Top = 100
  Width = 800
  Height = 200
  Format = '%2'
end
)";

TEST(HostileObjects, ExtremeStoredValuesAreClampedWhenReadAndPaintSafely) {
    // The date is drawn with the date font, not a glyph strip.
    const auto glyphs = std::exchange(AlbumPhotoShared().dateGlyphs, nullptr);
    const QString format =
        QString(220000, u'd').replace(QStringLiteral("dd"), QStringLiteral("d/"));
    TDOList list;
    readList(QString::fromLatin1(kHostile).arg(pictureHex(), format), list);
    ASSERT_EQ(list.Count(), 4);

    constexpr int far = TLORectBase::kFarCoordinate;
    for (TDrawObject* o : list) {
        const TRect r = static_cast<TLORectBase*>(o)->LogBounds();
        for (const int edge : {r.Left, r.Top, r.Right, r.Bottom}) {
            EXPECT_GE(edge, -far) << o->ClassName().toStdString();
            EXPECT_LE(edge, far) << o->ClassName().toStdString();
        }
    }
    auto* photo = dynamic_cast<TLOAlbumPhoto*>(list.Items()[0]);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->ShadowX(), TLOAlbumPhoto::kMaxShadowPercent);
    EXPECT_EQ(photo->ShadowY(), -TLOAlbumPhoto::kMaxShadowPercent);
    auto* back = dynamic_cast<TLOBackImage*>(list.Items()[2]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FrameWidth(), -far);
    auto* date = dynamic_cast<TLODate*>(list.Items()[3]);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Format().size(), kMaxDateFormat);
    EXPECT_LE(DateText(format, 45000).size(), 2 * kMaxDateFormat);

    for (TDrawObject* o : list) (void)o->GetBounds();
    photo->EnsureDisplayed();
    EXPECT_FALSE(photo->PhotoImage().ImageData()->Picture()->Empty());
    TFaceInfo face;
    face.FaceRect = {0, 0, 2000, 1500};
    const QImage out = RenderFaceObjects(face, list, QSize(200, 150));
    EXPECT_FALSE(out.isNull());
    list.FreeAll();
    AlbumPhotoShared().dateGlyphs = glyphs;
}

}  // namespace
