// corvane-tool text: the text engine from the command line. `convert` prints the display
// text of a line, `layout` the measured and aligned characters as JSON, and `render`
// draws a text into a box of a PNG picture.

#include "drawing/Scaler.h"
#include "imaging/Messages.h"
#include "objects/SimpleText.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Point size used when --size is not given.
constexpr int kDefaultSize = 12;
// Resolution that render uses when --dpi is not given.
constexpr int kDefaultDpi = 254;

// The options every verb takes, whether or not it uses them.
struct TextOptions {
    QCommandLineOption halfToFull{QStringLiteral("half-to-full")};
    QCommandLineOption minusExc{QStringLiteral("minus-exc")};
    QCommandLineOption digitsToKanji{QStringLiteral("digits-to-kanji")};
    QCommandLineOption font{QStringLiteral("font"), QString(), QStringLiteral("NAME")};
    QCommandLineOption size{QStringLiteral("size"), QString(), QStringLiteral("PT")};
    QCommandLineOption align{QStringLiteral("align"), QString(), QStringLiteral("N")};
    QCommandLineOption width{QStringLiteral("width"), QString(), QStringLiteral("W")};
    QCommandLineOption spacing{QStringLiteral("spacing"), QString(), QStringLiteral("S")};
    QCommandLineOption vertical{QStringLiteral("vertical")};
    QCommandLineOption angle{QStringLiteral("angle"), QString(), QStringLiteral("DEG")};
    QCommandLineOption bulge{QStringLiteral("bulge"), QString(), QStringLiteral("B")};
    QCommandLineOption dpi{QStringLiteral("dpi"), QString(), QStringLiteral("D")};
    QCommandLineOption box{QStringLiteral("box"), QString(), QStringLiteral("L,T,R,B")};

    // Every option is registered on the one parser, so any verb accepts any of them and ignores
    // the ones it does not read.
    void addTo(QCommandLineParser& parser) const {
        parser.addOptions({halfToFull, minusExc, digitsToKanji, font, size, align, width, spacing,
                           vertical, angle, bulge, dpi, box});
    }
};

// An integer option in [minimum, maximum], or `value` unchanged when it is not given.
bool intOption(const QCommandLineParser& parser, const QCommandLineOption& option, int& value,
               int minimum, int maximum) {
    // An absent option keeps the caller's default and counts as success. A value that is not
    // numeric or out of range fails: with range 0..3, "--align 4" returns false and the caller
    // reports a usage error.
    if (!parser.isSet(option)) return true;
    bool ok = false;
    const int v = parser.value(option).toInt(&ok);
    if (!ok || v < minimum || v > maximum) return false;
    value = v;
    return true;
}

// The text object the options describe; false on a bad option value.
bool configure(const QCommandLineParser& parser, const TextOptions& o, const QString& text,
               TSimpleText& simple) {
    // The defaults apply when an option is absent: size 12, and 0 for align, spacing, angle and
    // bulge.
    int size = kDefaultSize, align = 0, spacing = 0, angle = 0, bulge = 0;
    // Every value is checked before BeginUpdate, so a bad one returns before the text object is
    // changed at all.
    if (!intOption(parser, o.size, size, 1, 2000) || !intOption(parser, o.align, align, 0, 3) ||
        !intOption(parser, o.spacing, spacing, -10000, 10000) ||
        !intOption(parser, o.angle, angle, -360, 360) ||
        !intOption(parser, o.bulge, bulge, -10000, 10000))
        return false;
    simple.BeginUpdate();
    // Each '\n' in the argument starts a new line; text without one gives a single line.
    simple.SetLines(text.split(u'\n'));
    // The font name changes only when --font is given, but the size is always set, to 12 by
    // default.
    if (parser.isSet(o.font)) simple.Font()->SetName(parser.value(o.font));
    simple.Font()->SetSize(size);
    simple.SetAlign(align);
    simple.SetCharSpacing(spacing);
    simple.SetAngle(angle);
    simple.SetBulge(bulge);
    // These flags come from the option's presence alone, so leaving an option out sets the flag to
    // false.
    simple.SetVertical(parser.isSet(o.vertical));
    simple.SetHanToZen(parser.isSet(o.halfToFull));
    simple.SetMinusExc(parser.isSet(o.minusExc));
    simple.SetNumToKnj(parser.isSet(o.digitsToKanji));
    simple.EndUpdate();
    return true;
}

// Parses "L,T,R,B" and allows spaces around each number. "10, 20, 110, 70" gives left 10, top 20,
// right 110 and bottom 70. A wrong count, a non-integer, or right ≤ left or bottom ≤ top gives
// nullopt.
std::optional<TRect> parseBox(const QString& value) {
    const QStringList parts = value.split(u',');
    if (parts.size() != 4) return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (v[2] <= v[0] || v[3] <= v[1]) return std::nullopt;
    return TRect{v[0], v[1], v[2], v[3]};
}

int convert(const TSimpleText& simple) {
    // Prints the display text one line per output line.
    for (const QString& line : simple.GetDisplayText()) out(line);
    return 0;
}

int layout(const QCommandLineParser& parser, const TextOptions& o, const TSimpleText& simple) {
    // Without --width the box has width 0.
    int width = 0;
    if (!intOption(parser, o.width, width, 0, 1000000)) return -1;
    // The width bounds only the reading direction: horizontal text gets {0,0,width,0} and vertical
    // text gets {0,0,0,width}.
    const TRect box = simple.Vertical() ? TRect{0, 0, 0, width} : TRect{0, 0, width, 0};
    simple.ComputeTextRect(box, false);
    QJsonArray lines;
    for (const TCharLayout& line : simple.Layouts()) {
        QJsonArray chars;
        // Widths and positions are indexed per layout entry. An entry gets a "char" key only while
        // its index falls inside the decoded characters of the line.
        const std::vector<char32_t> characters = LineCharacters(line.text);
        for (int i = 0; i < line.Count(); ++i) {
            const platform::AbcWidth& w = line.widths[size_t(i)];
            QJsonObject c;
            if (size_t(i) < characters.size())
                c[u"char"] = QString::fromUcs4(&characters[size_t(i)], 1);
            c[u"a"] = w.a;
            c[u"b"] = w.b;
            c[u"c"] = w.c;
            c[u"position"] = line.positions[size_t(i)];
            chars.append(c);
        }
        QJsonObject l;
        l[u"chars"] = chars;
        l[u"start"] = line.start;
        l[u"end"] = line.end;
        l[u"height"] = line.height;
        lines.append(l);
    }
    QJsonObject root;
    root[u"lines"] = lines;
    // trimmed() drops the trailing newline that toJson adds.
    out(QString::fromUtf8(QJsonDocument(root).toJson()).trimmed());
    return 0;
}

// Returns -1 for a bad --dpi, a bad or missing --box, or a picture that is too large; runText
// turns -1 into a usage error.
int render(const QCommandLineParser& parser, const TextOptions& o, const TSimpleText& simple,
           const QString& outFile) {
    int dpi = kDefaultDpi;
    if (!intOption(parser, o.dpi, dpi, 1, 4800)) return -1;
    const auto box = parseBox(parser.value(o.box));
    if (!box) return -1;
    // The picture covers the box and as much again around it, so that ink outside the
    // box shows.
    const TRect page{0, 0, box->Right + box->Left, box->Bottom + box->Top};
    TScaler scaler;
    scaler.SetUnitDPI(TSimpleText::kUnitDPI);
    const TRect device = scaler.LogRectToDev(dpi, page);
    // The pixel count is taken in 64 bits and capped at 20000×20000, so a large box or dpi is
    // refused instead of allocating the image.
    if (qint64(device.Width()) * device.Height() > 20000LL * 20000) return -1;
    // An empty device rect still gives a 1×1 picture.
    QImage image(std::max(device.Width(), 1), std::max(device.Height(), 1), QImage::Format_RGB32);
    // The picture starts white, so only what Draw paints differs from the background.
    image.fill(0xFFFFFFFF);
    platform::DeviceDescriptor target;
    target.dpiX = target.dpiY = dpi;
    TCanvas canvas(image, target);
    scaler.PrepareCanvas(canvas);
    simple.Draw(canvas, *box);
    // Stores the resolution in the PNG as dots per metre, dpi / 0.0254. For example, 254 dpi gives
    // 10000.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    writePngFile(image, outFile);
    return 0;
}

}  // namespace

int runText(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const TextOptions options;
    options.addTo(parser);
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty()) return usageError(command);
    const QString& verb = words.front();
    // render takes the verb, the text and the output file; convert and layout take the verb and
    // the text.
    const int needed = verb == u"render" ? 3 : 2;
    if ((verb != u"convert" && verb != u"layout" && verb != u"render") || words.size() != needed)
        return usageError(command);
    // render without --box is refused before the text object is built.
    if (verb == u"render" && !parser.isSet(options.box)) return usageError(command);
    TSimpleText simple;
    if (!configure(parser, options, words[1], simple)) return usageError(command);
    int code = 0;
    if (verb == u"convert")
        code = convert(simple);
    else if (verb == u"layout")
        code = layout(parser, options, simple);
    else
        code = render(parser, options, simple, words[2]);
    // A negative code from a verb means a bad option value and becomes a usage error; other codes
    // pass through.
    return code < 0 ? usageError(command) : code;
}
