#pragma once
// Message texts of the image library (packs on files, the thumbnail loader, the image
// cache). Each text is written once, here.

#include <QString>
#include <QStringList>

namespace msg {

// A cache element whose bytes are not a cache item.
QString cacheItemDamaged();
// The cache file was damaged and was moved aside to `aside`; a new one was started.
QString cacheSetAside(const QString& file, const QString& aside);
// Another program holds the cache file: thumbnails are made without it.
QString cacheInUse(const QString& file);

// Column captions of the detail view of the thumbnail lists.
QString columnName();
QString columnSize();
QString columnType();
QString columnModified();

// A number field of a content catalogue that is not an integer.
QString notAnInteger(const QString& text);
// The ID search found nothing for `id`.
QString imageIDNotFound(const QString& id);
// A content browser whose catalogue is missing shows this (macro text: "$(AppName)").
QString contentMissing(const QString& what);
// What the content browsers show and are called.
QString figureData();
QString frameData();
QString backgroundData();
QString illustData();
QString coverData();
QString softEdge();
QString previewSize();
QString idSearch();
QString idSearchButton();
QString genreCaption();
QString subGenreCaption();
// The fixed genres of the illustration browser: caption and folder separated by ",".
QStringList illustGenres();

}  // namespace msg
