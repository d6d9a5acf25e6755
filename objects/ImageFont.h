#pragma once
// Image fonts: sets of 64 picture glyphs for the characters A-Z, a-z, 0-9, "!" and "?".
//
// The glyph pictures come from one store for the whole process: every file of the glyph
// folder and its sub-folders, sorted by full path without regard to case, with a cache of
// the 64 most recently used pictures and the key colour 0xF0F0F0 as transparency. Font f
// takes the pictures from index 64 * (f - 1) on, wrapping round the list.
//
// The folder is set once on the interface thread (SetImageFontFolder); painting never
// searches for it. Painters on other threads share the store: every access to it is
// serialised, and what is drawn is a copy of the cached picture.

#include "document/Notify.h"
#include "document/stream/Persistent.h"
#include "drawing/CanvasUtils.h"

#include <QImage>
#include <QString>
#include <QStringList>

class TAppFrame;

// The glyph number (0 .. 63) of a character; -1 for characters without a glyph.
int GlyphNumber(QChar ch);

// The glyph folder the program's settings name: "$(ImageFontFolder:inessential)" or
// "Data/Font", relative names beside the program. Empty when there is no such folder.
// Never asks for a disc.
QString LocateImageFontFolder(TAppFrame& frame);
// Lists `folder` (recursively) as the glyph store's pictures; an empty or missing folder
// leaves the store empty. Call on the interface thread, not while painting.
void SetImageFontFolder(const QString& folder);
QString ImageFontFolder();
// The files of the store, in glyph order.
QStringList ImageFontFiles();
// The glyph folder's files: every file below `folder` whose name and folders do not begin
// with ".", sorted by full path without regard to case.
QStringList ListGlyphFiles(const QString& folder);
// Picture `index` of the store as it is drawn (the key colour marks transparency) and its
// mask (white where transparent); null images for an empty store or a file that does not
// load.
struct TGlyphPicture {
    QImage image;
    QImage mask;
};
TGlyphPicture GlyphStorePicture(int index);
// How many pictures the store's cache holds now (at most 64).
int GlyphStoreCachedCount();

class TImageFont : public TPersistent {
    VELLUMO_PERSISTENT(TImageFont, TPersistent)
public:
    static constexpr int kGlyphsPerFont = 64;
    static constexpr TColor kKeyColor = 0xF0F0F0;

    TImageFont();
    static void DeclareProperties(PropertyBuilder<TImageFont>& p);
    void Assign(const TPersistent& source) override;

    int FontNo() const { return fontNo_; }
    void SetFontNo(int value);
    int Height() const { return height_; }
    void SetHeight(int value);

    // The store index of `ch`'s glyph in this font; -1 for none (also with an empty
    // store). A font number below 1 counts as 1.
    int GlyphIndex(QChar ch) const;
    // The glyph's width at Height: its picture's width scaled by Height over its
    // height; Height / 3 for characters without a glyph and for pictures of no height.
    int GlyphWidth(QChar ch) const;
    // Draws the glyph stretched into (x, top) - (x + width, top + Height), transparent
    // where it has the key colour; returns the width.
    int DrawGlyph(TCanvas& canvas, int x, QChar ch, int top) const;
    // Loads the first glyph (which lists the store), so that the first paint is quick.
    void Prepare() const;

    TChangeNotify& Notify() { return notify_; }

private:
    int fontNo_ = 1;
    int height_ = 16;
    TChangeNotify notify_;
};
