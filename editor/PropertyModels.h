#pragma once
// What the object property dialogs edit, without widgets: each model reads an object's
// values, holds the user's changes, says whether they can be accepted, and writes them
// back to the object. The dialogs only show a model; the tests drive the models directly.

#include "objects/LODate.h"
#include "platform/canvas/Color.h"

#include <QString>
#include <QStringList>
#include <vector>

class TLOAlbumPhoto;
class TLOImage;
class TLOText;

// The file dialog's filter for pictures: the program's picture extensions (the macro
// "$(ImageFileExtentions)") as one entry, then all files.
QString PictureFileFilter();
// The ";"-separated extension list as file patterns: ".bmp;.jpg" -> "*.bmp *.jpg".
QString PicturePatterns(const QString& extensions);

// Text: the lines, the font's face and size, the colour and the writing direction.
class TTextPropertyModel {
public:
    static constexpr int kMinFontSize = 1, kMaxFontSize = 999;  // points
    // The most characters a text takes, as for pasted text.
    static constexpr int kMaxText = 32768;

    explicit TTextPropertyModel(const TLOText& text);

    QString Text;  // the lines, joined with "\n"
    QString FontName;
    int FontSize = 24;
    TColor Colour = clBlack;
    bool Vertical = false;

    // Some text, of at most kMaxText characters, in a size within the limits.
    bool CanAccept() const;
    // The colour spec becomes solid only when the colour was changed: a gradient or
    // bitmap text keeps its fill otherwise.
    void Apply(TLOText& text) const;

private:
    TColor initialColour_;
};

// Date field: the format (with a preview of the field's date) and when the album
// replaces the date.
class TDatePropertyModel {
public:
    explicit TDatePropertyModel(const TLODate& date);

    QString Format;
    TDateUpdateFlag Update = dufNo;

    // The formats offered besides the one typed: the system's short date (empty) first.
    static QStringList PresetFormats();
    // The update kinds in the order offered, with their captions.
    static std::vector<std::pair<TDateUpdateFlag, QString>> UpdateKinds();
    // The field's date as the format shows it.
    QString Preview() const;
    bool CanAccept() const { return true; }  // any format gives some text
    void Apply(TLODate& date) const;

private:
    double date_;
};

// Image or illustration: the picture file. An object that already holds a picture
// (pasted) may keep it with an empty file name.
class TImagePropertyModel {
public:
    explicit TImagePropertyModel(const TLOImage& image);

    QString FileName;
    bool HasPicture() const { return hadPicture_; }
    bool CanAccept() const;
    // Loads the file (raising the reader's error when it cannot) and sizes the object to
    // the picture's natural size; with no file name nothing changes.
    void Apply(TLOImage& image) const;

private:
    bool hadPicture_;
};

// Album photo: a photo file or an empty frame.
class TPhotoPropertyModel {
public:
    // An empty frame placed without a size gets this one: a landscape L-size photo
    // (127 x 89 mm), in logical units.
    static constexpr int kFrameWidth = 1270, kFrameHeight = 890;

    explicit TPhotoPropertyModel(const TLOAlbumPhoto& photo);

    bool EmptyFrame = false;
    QString FileName;
    bool CanAccept() const;
    // Loads the photo (raising the reader's error when it cannot) or empties the frame;
    // an object without a size takes the photo's size or the frame size above.
    void Apply(TLOAlbumPhoto& photo) const;

private:
    bool hadPhoto_;
};
