// vellumo-albumdata: builds the album photos' data files from their readable sources.
// Used by the build.
//
//     vellumo-albumdata shadow SOURCE OUTPUT   the default soft shadow mask (a BMP file)
//     vellumo-albumdata glyphs SOURCE OUTPUT   the date glyph strip (a BMP file)
#include "imaging/Blur.h"
#include "imaging/codecs/Bmp.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

// The lines of a source without comments, each split into words.
std::vector<QStringList> readSource(const QString& path) {
    // Trimmed blank lines and lines starting with '#' are dropped, so every returned entry holds
    // at least one word and callers may read l[0] without checking. Words are split on spaces
    // only, so a tab inside a line stays part of a word.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    std::vector<QStringList> lines;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        lines.push_back(line.split(u' ', Qt::SkipEmptyParts));
    }
    return lines;
}

// Accepts whole numbers from 0 to 10000. A missing word leaves ok false, so "size 64" without a
// height throws just as "-3" or "20000" would, with the whole line in the message.
int number(const QStringList& words, int index) {
    bool ok = false;
    const int v = index < words.size() ? words[index].toInt(&ok) : 0;
    if (!ok || v < 0 || v > 10000)
        throw std::runtime_error("bad number in: " + words.join(u' ').toStdString());
    return v;
}

// The image is encoded as BMP before the write; on failure the explanation the writer puts into
// why is added to the error.
void writeBmp(const QImage& image, const QString& path) {
    QString why;
    if (!platform::writeFileAtomically(path, codecs::WriteBmp(image), &why, 0644))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + why.toStdString());
}

QImage shadowMask(const std::vector<QStringList>& lines) {
    // Later lines override earlier ones, and any value never set stays 0.
    int w = 0, h = 0, inset = 0, corner = 0, blur = 0;
    for (const QStringList& l : lines) {
        if (l[0] == u"size") {
            w = number(l, 1);
            h = number(l, 2);
        } else if (l[0] == u"inset") {
            inset = number(l, 1);
        } else if (l[0] == u"corner") {
            corner = number(l, 1);
        } else if (l[0] == u"blur") {
            blur = number(l, 1);
        } else {
            throw std::runtime_error("unknown line: " + l.join(u' ').toStdString());
        }
    }
    // Rejects an inset that leaves no rectangle: size 64 48 with inset 24 leaves a height of 0.
    // Size 64 48 with inset 8 passes and draws a 48 by 32 rectangle at (8, 8).
    if (w <= 2 * inset || h <= 2 * inset) throw std::runtime_error("the mask has no body");
    QImage grey(w, h, QImage::Format_Grayscale8);
    grey.fill(0);
    {
        // The painter is scoped so it has finished with grey before Blur changes the pixels.
        QPainter p(&grey);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(inset, inset, w - 2 * inset, h - 2 * inset), corner, corner);
    }
    // Blur 0 keeps the antialiased hard edge.
    if (blur > 0) Blur(grey, grey.rect(), blur, blur);
    return grey.convertToFormat(QImage::Format_RGB32);
}

QImage glyphStrip(const std::vector<QStringList>& lines) {
    // stroke defaults to 1 and colour to black; the cell size has no default and is checked after
    // parsing.
    int cw = 0, ch = 0, stroke = 1;
    QColor colour(Qt::black);
    std::map<QString, QLineF> segments;
    std::vector<QString> glyphs;
    for (const QStringList& l : lines) {
        if (l[0] == u"cell") {
            cw = number(l, 1);
            ch = number(l, 2);
        } else if (l[0] == u"colour" && l.size() == 2) {
            colour = QColor(u'#' + l[1]);
        } else if (l[0] == u"stroke") {
            stroke = number(l, 1);
        } else if (l[0] == u"segment" && l.size() == 6) {
            // A later segment with the same name replaces the earlier one. Glyphs look segments up
            // one character at a time, so only one-character names can ever be found.
            segments[l[1]] = QLineF(number(l, 2), number(l, 3), number(l, 4), number(l, 5));
        } else if (l[0] == u"glyph" && l.size() == 3) {
            // "-" as the third word stands for an empty glyph: its cell stays blank but still
            // takes its place in the grid.
            glyphs.push_back(l[2] == u"-" ? QString() : l[2]);
        } else {
            throw std::runtime_error("unknown line: " + l.join(u' ').toStdString());
        }
    }
    constexpr int kColumns = 5, kRows = 3;
    // The strip holds 15 cells, five across and three down; more glyphs, or a zero cell size, is
    // an error.
    if (cw == 0 || ch == 0 || glyphs.size() > size_t(kColumns * kRows))
        throw std::runtime_error("bad cell size or too many glyphs");
    QImage strip(cw * kColumns, ch * kRows, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Glyph i goes to column i % 5 and row i / 5: glyph 7 has its segments shifted by (2 * cw,
        // ch).
        const QPointF origin(double(i % kColumns) * cw, double(i / kColumns) * ch);
        for (const QChar name : glyphs[i]) {
            const auto s = segments.find(QString(name));
            if (s == segments.end())
                throw std::runtime_error("unknown segment " + QString(name).toStdString());
            p.drawLine(s->second.translated(origin));
        }
    }
    // Painting is ended so the strip is complete before it is returned.
    p.end();
    // Antialiased edges blend towards white; the stamp treats only pure white as clear.
    return strip;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Drops the program name, leaving mode, source and output.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3 || (args[0] != u"shadow" && args[0] != u"glyphs")) {
        std::fprintf(stderr, "usage: vellumo-albumdata shadow|glyphs SOURCE OUTPUT\n");
        // Exit code 2 marks wrong usage; 1 marks a failed read, parse or write.
        return 2;
    }
    try {
        const auto lines = readSource(args[1]);
        writeBmp(args[0] == u"shadow" ? shadowMask(lines) : glyphStrip(lines), args[2]);
    } catch (const std::exception& e) {
        // The source path comes first, so a bad line can be traced to its file.
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), e.what());
        return 1;
    }
    return 0;
}
