/*
 * Holds the widget-free models behind the property dialogs, along with the picture file filter.
 * Each model copies what it edits from an object in its constructor and lets the dialog change its
 * public fields. It reports through CanAccept whether OK may be pressed and writes the fields into
 * an object in Apply. The image and photo models also remember whether the object had a picture,
 * so an empty file name can mean keeping it.
 */
#include "editor/PropertyModels.h"

#include "app/frame/AppFrame.h"
#include "document/Strings.h"
#include "document/stream/Font.h"
#include "editor/Messages.h"
#include "imaging/color/ColorFill.h"
#include "objects/AlbumPhoto.h"
#include "objects/DateText.h"
#include "objects/ImageObject.h"
#include "objects/LOText.h"

#include <QFileInfo>

QString PicturePatterns(const QString& extensions) {
    QStringList patterns;
    // For example, ".bmp; jpg;$(X);.BMP" gives "*.bmp *.jpg". " jpg" is trimmed and given a dot,
    // the unexpanded macro entry is skipped, and ".BMP" is dropped because it matches "*.bmp"
    // case-insensitively.
    for (const QString& e : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString ext = e.trimmed();
        if (ext.isEmpty() || ext.contains(QLatin1String("$("))) continue;
        const QString pattern =
            QLatin1Char('*') + (ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext);
        if (!patterns.contains(pattern, Qt::CaseInsensitive)) patterns << pattern;
    }
    return patterns.join(QLatin1Char(' '));
}

QString PictureFileFilter() {
    // Without a frame the macro has no value, and only all files are offered.
    TAppFrame* frame = TAppFrame::Current();
    const QString patterns =
        frame ? PicturePatterns(frame->ExpandOrKeep(QStringLiteral("$(ImageFileExtentions)")))
              : QString();
    // An empty pattern list, including a macro left unexpanded and skipped by PicturePatterns,
    // offers only the all-files entry.
    if (patterns.isEmpty()) return msg::allFilesFilter();
    return msg::pictureFilesFilter(patterns) + QStringLiteral(";;") + msg::allFilesFilter();
}

// ------------------------------------------------------------------------------- text

TTextPropertyModel::TTextPropertyModel(const TLOText& text)
    : Text(text.Text()->ToStringList().join(QLatin1Char('\n'))),
      FontName(text.Font()->Name()),
      FontSize(text.Font()->Size()),
      Colour(text.TextColor()->Color()),
      Vertical(text.Vertical()),
      initialColour_(Colour) {}

// Text made only of whitespace is rejected. The length limit counts the whole joined text,
// newlines included.
bool TTextPropertyModel::CanAccept() const {
    return !Text.trimmed().isEmpty() && Text.size() <= kMaxText && FontSize >= kMinFontSize &&
           FontSize <= kMaxFontSize;
}

void TTextPropertyModel::Apply(TLOText& text) const {
    QString lines = Text;
    // Removing "\r" first makes text with "\r\n" line ends split into the same lines as "\n" text.
    lines.remove(QLatin1Char('\r'));
    text.SetLines(lines.split(QLatin1Char('\n')));
    TFont font;
    // The font starts as a copy of the object's font, so attributes other than name and size are
    // kept.
    font.Assign(*text.Font());
    font.SetName(FontName.trimmed());
    font.SetSize(FontSize);
    text.SetFont(font);
    if (Colour != initialColour_) {
        TColorSpec spec;
        spec.Assign(*text.TextColor());
        spec.SetKind(cskSolid);
        spec.SetColor(Colour);
        text.SetTextColor(spec);
    }
    text.SetVertical(Vertical);
}

// ------------------------------------------------------------------------------- date

TDatePropertyModel::TDatePropertyModel(const TLODate& date)
    : Format(date.Format()), Update(date.UpdateFlag()), date_(date.Date()) {}

QStringList TDatePropertyModel::PresetFormats() {
    return {QString(),
            QStringLiteral("yyyy/mm/dd"),
            QStringLiteral("yyyy/m/d"),
            QStringLiteral("yy/mm/dd"),
            msg::japaneseDateFormat(),
            QStringLiteral("yyyy/mm/dd hh:nn"),
            QStringLiteral("d $(LongMonthA) yyyy"),
            QStringLiteral("$(ShortMonthA) d, yyyy")};
}

std::vector<std::pair<TDateUpdateFlag, QString>> TDatePropertyModel::UpdateKinds() {
    return {{dufNo, msg::dateUpdateNever()},
            {dufOpen, msg::dateUpdateOnOpen()},
            {dufPrint, msg::dateUpdateOnPrint()},
            {dufSave, msg::dateUpdateOnSave()}};
}

// The preview formats the date read from the object at construction, not the current time.
QString TDatePropertyModel::Preview() const {
    return DateText(Format, date_);
}

// Only the format and the update flag are written, and the stored date is left as it is.
void TDatePropertyModel::Apply(TLODate& date) const {
    date.SetFormat(Format);
    date.SetUpdateFlag(Update);
}

// ------------------------------------------------------------------------------ image

TImagePropertyModel::TImagePropertyModel(const TLOImage& image)
    : hadPicture_(!image.ImageData()->Picture()->Empty()) {}

bool TImagePropertyModel::CanAccept() const {
    // An empty name passes only when the object already had a picture. Otherwise the name must be
    // an existing regular file, not a folder.
    if (FileName.isEmpty()) return hadPicture_;
    return QFileInfo(FileName).isFile();
}

void TImagePropertyModel::Apply(TLOImage& image) const {
    if (FileName.isEmpty()) return;
    TPictureEx picture;
    // Loading comes before SetPicture, so a load that throws leaves the object's picture
    // unchanged.
    picture.LoadFromFile(FileName);
    image.SetPicture(&picture);
    image.FitToPicture();
}

// ------------------------------------------------------------------------------ photo

TPhotoPropertyModel::TPhotoPropertyModel(const TLOAlbumPhoto& photo)
    : EmptyFrame(photo.IsEmptyFrame()), hadPhoto_(!photo.IsEmptyFrame()) {}

bool TPhotoPropertyModel::CanAccept() const {
    if (EmptyFrame) return true;
    if (FileName.isEmpty()) return hadPhoto_;
    return QFileInfo(FileName).isFile();
}

void TPhotoPropertyModel::Apply(TLOAlbumPhoto& photo) const {
    // sized is taken before any change, so an object with zero or negative width or height is the
    // one given a size below.
    const bool sized = photo.Width() > 0 && photo.Height() > 0;
    if (EmptyFrame) {
        const TPictureEx none;
        photo.PhotoImageObj()->SetPicture(&none);
        if (!sized) {
            const TRect r = photo.LogBounds();
            // For example, bounds starting at (100, 200) become (100, 200) to (1370, 1090), a
            // frame of 127 x 89 mm.
            photo.SetLogBounds({r.Left, r.Top, r.Left + kFrameWidth, r.Top + kFrameHeight});
        }
        return;
    }
    // With no new file name, the existing photo is kept.
    if (FileName.isEmpty()) return;
    TPictureEx picture;
    picture.LoadFromFile(FileName);
    photo.PhotoImageObj()->SetPicture(&picture);
    // A photo object that already has a size keeps it. Only an unsized one is fitted to the photo.
    if (!sized) photo.FitToPhoto();
}
