// corvane-tool album: album documents without the window. Creating one from catalogue
// papers, listing its sheets and faces, replacing or extending a face's objects with an
// object list stream, adding pages as the layout window does, rendering a sheet, and
// reading a stored preview. The photo sequence: filling empty frames with photos, inserting
// a slot, deleting a photo, and setting every photo's correction. Every command that changes a file
// saves it with SaveToFile.

#include "album/AlbumSequenceContext.h"
#include "album/DocumentFields.h"
#include "album/FaceRendering.h"
#include "album/LabelData.h"
#include "album/Messages.h"
#include "album/NewAlbum.h"
#include "album/PageLimits.h"
#include "album/PreviewReader.h"
#include "album/SheetRoles.h"
#include "app/DataMain.h"
#include "app/DocumentInfo.h"
#include "app/ExportPicture.h"
#include "app/MainDocument.h"
#include "app/Messages.h"
#include "document/Messages.h"
#include "document/ProductDB.h"
#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "drawing/DrawObject.h"
#include "imaging/Messages.h"
#include "imaging/pack/Thumbnail.h"
#include "imaging/picture/Graphic.h"
#include "objects/AlbumPhoto.h"
#include "objects/LOText.h"
#include "paper/PapersV2.h"
#include "platform/AtomicFile.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "printing/PrintPanelLogic.h"
#include "printing/PrintSite.h"
#include "printing/PrinterConfiguration.h"
#include "printing/PrinterUtil.h"
#include "tools/Messages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>

namespace {

// Looks up a catalogue paper by name and returns a clone the caller owns. An unknown name throws
// with that name in the message.
std::unique_ptr<TPaperInfo> cataloguePaper(const TPapers& papers, const QString& name) {
    const int index = papers.IndexOfPaper(name);
    if (index < 0) throw Exception(msg::paperNotFound(name));
    return papers.Papers(index)->Clone();
}

// The product database's records, as a new document of the program gets them.
void fillFromProductDB(TLabelData& data) {
    // The database path comes from the frame's $(ProductDB) variable, and the records it holds are
    // copied into `data`.
    TProductDB products;
    products.OpenProductDB(toolDataModule().Frame().ExpandOrKeep(QStringLiteral("$(ProductDB)")));
    data.FillProductRecords(products);
}

// A stored time of 0 means never set and prints "-". Any other value prints as an ISO date and
// time.
QString storedTime(double value) {
    return value == 0 ? QStringLiteral("-")
                      : platform::fromStoredDateTime(value).toString(Qt::ISODate);
}

// "--sheet N --face F" and the words left.
struct FaceArgs {
    // -1 marks an option that was not given; each command decides whether that is allowed.
    int sheet = -1;
    int face = 0;
    int dpi = 254;
    int after = -1;
    int frame = -1;
    int filter = -1;
    bool print = false;
    QStringList words;
};

// Every face command accepts all of these options and ignores the ones it does not use. An absent
// option keeps its default; a given one must be a whole number in its range, so "--dpi 0", "--dpi
// 5000" or "--filter 4" give nullopt and hence a usage error. With needSheet, --sheet is required.
// words holds the positional arguments, the verb first.
std::optional<FaceArgs> parseFaceArgs(const ToolCommand& command, const QStringList& args,
                                      bool needSheet) {
    QCommandLineParser parser;
    const QCommandLineOption sheet(QStringLiteral("sheet"), QString(), QStringLiteral("N"));
    const QCommandLineOption face(QStringLiteral("face"), QString(), QStringLiteral("F"));
    const QCommandLineOption dpi(QStringLiteral("dpi"), QString(), QStringLiteral("D"));
    const QCommandLineOption after(QStringLiteral("after"), QString(), QStringLiteral("N"));
    const QCommandLineOption frame(QStringLiteral("frame"), QString(), QStringLiteral("K"));
    const QCommandLineOption filter(QStringLiteral("filter"), QString(), QStringLiteral("F"));
    const QCommandLineOption print(QStringLiteral("print"));
    parser.addOptions({sheet, face, dpi, after, frame, filter, print});
    if (!parseCommandLine(parser, command, args)) return std::nullopt;
    FaceArgs a;
    const auto number = [&parser](const QCommandLineOption& o, int& value, int minimum,
                                  int maximum) {
        if (!parser.isSet(o)) return true;
        bool ok = false;
        value = parser.value(o).toInt(&ok);
        return ok && value >= minimum && value <= maximum;
    };
    if (!number(sheet, a.sheet, 0, INT_MAX) || !number(face, a.face, 0, INT_MAX) ||
        !number(dpi, a.dpi, 1, 4800) || !number(after, a.after, 0, INT_MAX) ||
        !number(frame, a.frame, 0, INT_MAX) || !number(filter, a.filter, 0, 3))
        return std::nullopt;
    a.print = parser.isSet(print);
    if (needSheet && a.sheet < 0) return std::nullopt;
    a.words = parser.positionalArguments();
    return a;
}

// Returns the distinct class names, in the order they first appear.
QStringList classesOf(const TDOList& list) {
    QStringList names;
    for (const TDrawObject* o : list)
        if (!names.contains(o->ClassName())) names << o->ClassName();
    return names;
}

// Declared here because albumInfo prints each sheet's frames with it before its definition.
void printFrames(TLabelData& data);

// Positional words are the verb, the catalogue, the page paper and the output file. The catalogue
// must be an existing file, and both paper names must be in it or the command throws. The page
// paper is used only for its name, from which NewDocumentPaper builds the document paper with the
// default orientation.
int albumNew(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption cover(QStringLiteral("cover"), QString(), QStringLiteral("PAPER"));
    parser.addOption(cover);
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 4) return usageError(command);
    if (!QFileInfo(words[1]).isFile()) throw Exception(msg::cannotOpenFile(words[1]));
    TPapersV2 papers;
    papers.Open(words[1], true);
    const auto page = cataloguePaper(papers, words[2]);
    const auto coverPaper =
        parser.isSet(cover) ? cataloguePaper(papers, parser.value(cover)) : nullptr;
    // The program's new document: the default orientation and design settings apply.
    TAppFrame& frame = toolDataModule().Frame();
    const std::optional<bool> landscape = DefaultLandscapeSetting(frame);
    const auto paper = NewDocumentPaper(papers, page->PaperName(), landscape);
    TLabelData data;
    fillFromProductDB(data);
    SetUpNewDocument(
        data, papers, *paper,
        NewDocumentSeparatelyDesign(*paper, frame.ReadBool(QStringLiteral("DefaultDesign"), true)));
    // The cover paper goes to the front and back cover sheets only. The first page sheet is then
    // selected again, so it is the current sheet when saved.
    if (coverPaper) {
        for (const int sheet : {kFrontCoverSheet, kBackCoverSheet}) {
            data.SelectSheet(sheet);
            SetSheetPaperFromCatalogue(data, papers, *coverPaper);
        }
        data.SelectSheet(kFirstPageSheet);
    }
    saveAlbum(data, words[3]);
    return 0;
}

// open-check: whether the program would open the file: readable as an album, and its paper
// taken by the printer (the current one, or NAME).
int albumOpenCheck(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption printer(QStringLiteral("printer"), QString(), QStringLiteral("NAME"));
    parser.addOption(printer);
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2) return usageError(command);
    // Any failure while loading is reported as "not an album file" naming the application, with
    // exit code 1; the exception's own text is dropped.
    std::unique_ptr<TLabelData> data;
    try {
        data = openAlbum(words[1]);
    } catch (const std::exception&) {
        err(platform::format(msg::notAnAlbumFile(),
                             toolDataModule().Frame().ExpandOrKeep(QStringLiteral("$(AppName)"))));
        return 1;
    }
    // With no printer configuration, named or current, the paper check is skipped and the file
    // passes.
    const IPrinterConfigurationPtr configuration =
        NamedOrCurrentPrinterConfiguration(parser.value(printer));
    // The check uses the paper of whichever sheet is current after loading.
    const TPaperInfo& paper = data->SheetPaper();
    if (configuration && !IsPaperPrintable(QSize(paper.Width(), paper.Height()),
                                           IsPhotoAlbumPaper(paper), *configuration)) {
        err(msg::paperNotPrintable());
        return 1;
    }
    out(QStringLiteral("ok"));
    return 0;
}

// export-picture: a face as a bitmap or JPEG file, as "他形式保存" writes it.
int albumExportPicture(const ToolCommand& command, const QStringList& args) {
    // --sheet is required, and --face defaults to 0. The words are the verb, the album file and
    // the picture file.
    const auto a = parseFaceArgs(command, args, true);
    if (!a || a->words.size() != 3) return usageError(command);
    const auto data = openAlbum(a->words[1]);
    ExportFacePicture(*data, a->sheet, a->face, a->words[2]);
    return 0;
}

// Prints the header fields, then one line per sheet with its name, paper, face count, object count
// per face stream and the classes used, followed by the frames of face 0.
int albumInfo(const ToolCommand& command, const QStringList& args) {
    const auto words = plainArguments(command, args);
    if (!words || words->size() != 2) return usageError(command);
    const auto data = openAlbum(words->at(1));
    out(QStringLiteral("name: ") + data->DataName);
    out(QStringLiteral("sheets: %1").arg(data->SheetCount()));
    out(QStringLiteral("current sheet: %1").arg(data->CurrentSheet()));
    static const char* const sides[] = {"fsFront", "fsBack", "fsBoth"};
    // FaceSides is used directly as the index into the three names.
    out(QStringLiteral("face sides: ") + QLatin1String(sides[data->FaceSides]));
    out(QStringLiteral("sheet mode: %1, front cover: %2, back cover: %3")
            .arg(int(data->SheetMode))
            .arg(int(data->FrontCover))
            .arg(int(data->BackCover)));
    out(QStringLiteral("last print: ") + storedTime(data->LastPrint));
    out(QStringLiteral("last save: ") + storedTime(data->LastSave));
    for (int i = 0; i < data->SheetCount(); ++i) {
        data->SelectSheet(i);
        const int faces = data->FaceStreamCount();
        QStringList counts;
        QStringList classes;
        for (int f = 0; f < faces; ++f) {
            TDOList list;
            // Face streams past the paper's face count (taken as at least one) are reported as 0
            // objects without being loaded. A sheet with three streams on a two-face paper prints
            // something like "4,2,0".
            if (f < std::max(1, data->SheetPaper().GetFaceCount())) data->LoadFaceObjects(f, list);
            counts << QString::number(list.Count());
            for (const QString& c : classesOf(list))
                if (!classes.contains(c)) classes << c;
            list.FreeAll();
        }
        out(QStringLiteral("%1\t%2\t%3\tfaces %4\tobjects %5\t%6")
                .arg(i)
                .arg(data->SheetName(), data->SheetPaper().PaperName())
                .arg(data->SheetPaper().GetFaceCount())
                .arg(counts.isEmpty() ? QStringLiteral("-") : counts.join(u','))
                .arg(classes.join(u' ')));
        printFrames(*data);
    }
    return 0;
}

// Indexed by a record's TFieldType value, so the order of these names follows that enum.
const char* const kRecordNames[] = {"product", "creator-ja", "creator-en"};

// Searches the three record types in turn. An unknown name gives nullopt, which callers turn into
// a usage error.
std::optional<TFieldType> recordNamed(const QString& name) {
    for (TFieldType t : TDocumentInfoEdit::kRecords)
        if (name == QLatin1String(kRecordNames[t])) return t;
    return std::nullopt;
}

// Line breaks are shown as the two characters backslash and n, so each text stays on one
// tab-separated line. --set splits TEXT on the same pair.
QString joinedLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\\n"));
}

// fields FILE: the items of the three records, then every field text (sheet, face,
// record, item, text). fields FILE --set RECORD N TEXT: item N (from 1) of the record
// takes TEXT ("\n" separates lines), every field text of the album follows, and the
// file is saved; prints how many texts changed.
int albumFields(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption set(QStringLiteral("set"), QString(), QStringLiteral("RECORD"));
    parser.addOption(set);
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    // With --set, the words are the verb, FILE, N and TEXT. N counts from 1 and is passed on as
    // item-1. A non-number N, a wrong word count or an unknown record is a usage error.
    if (parser.isSet(set)) {
        const auto record = recordNamed(parser.value(set));
        bool ok = false;
        const int item = words.size() == 4 ? words[2].toInt(&ok) : 0;
        if (!record || !ok) return usageError(command);
        const auto data = openAlbum(words[1]);
        TDocumentInfoEdit edit(*data);
        edit.SetLines(*record, item - 1, words[3].split(QStringLiteral("\\n")));
        // The edited records are applied, and every field text in the album is refilled from them.
        // The number of texts changed is printed after saving.
        const int changed = FillDocumentFieldsEverywhere(*data, edit.Apply(*data));
        saveAlbum(*data, words[1]);
        out(QStringLiteral("changed\t%1").arg(changed));
        return 0;
    }
    if (words.size() != 2) return usageError(command);
    const auto data = openAlbum(words[1]);
    const TDocumentInfoEdit records(*data);
    // In listing mode, each record's items print as record name, 1-based number, field name and
    // text.
    for (TFieldType t : TDocumentInfoEdit::kRecords)
        for (int i = 0; i < records.ItemCount(t); ++i)
            out(QStringList{QLatin1String(kRecordNames[t]), QString::number(i + 1),
                            records.FieldName(t, i), joinedLines(records.Lines(t, i))}
                    .join(u'\t'));
    for (int sheet = 0; sheet < data->SheetCount(); ++sheet) {
        data->SelectSheet(sheet);
        for (int face = 0; face < std::max(1, data->SheetPaper().GetFaceCount()); ++face) {
            // Faces without stored objects are skipped without loading.
            if (!data->HasFaceObjects(face)) continue;
            TDOList list;
            data->LoadFaceObjects(face, list);
            // Only texts with a nonzero field number are field texts. Each prints its sheet, face,
            // record, field number and lines.
            for (const TDrawObject* o : list)
                if (const auto* text = dynamic_cast<const TLOText*>(o); text && text->FieldNo())
                    out(QStringList{
                        QStringLiteral("field"), QString::number(sheet), QString::number(face),
                        QLatin1String(kRecordNames[text->FieldType()]),
                        QString::number(text->FieldNo()), joinedLines(text->Text()->ToStringList())}
                            .join(u'\t'));
            list.FreeAll();
        }
    }
    return 0;
}

// The photo frames of the current sheet in reading order: rectangle, picture file and
// size, correction.
void printFrames(TLabelData& data) {
    // Reads face 0 of whichever sheet is selected. The index k is the reading-order number that
    // --frame of insert-slot and delete-photo refers to.
    TDOList list;
    data.LoadFaceObjects(0, list);
    const auto frames = FramesInReadingOrder(list.Items());
    for (size_t k = 0; k < frames.size(); ++k) {
        const TLOAlbumPhoto& p = *frames[k];
        const TRect r = p.LogBounds();
        const TPictureEx& picture = *p.PhotoImageObj()->Picture();
        // An empty frame prints "(empty)". Otherwise the line shows the picture's file name
        // without folders and its pixel size, as in "photo03.jpg 480x360".
        const QString shown = picture.Empty() ? QStringLiteral("(empty)")
                                              : QStringLiteral("%1 %2x%3")
                                                    .arg(QFileInfo(picture.ImageID()).fileName())
                                                    .arg(picture.Width())
                                                    .arg(picture.Height());
        out(QStringLiteral("\tframe %1\t%2,%3 %4x%5\t%6\tcorrection %7")
                .arg(k)
                .arg(r.Left)
                .arg(r.Top)
                .arg(r.Width())
                .arg(r.Height())
                .arg(shown)
                .arg(p.NormalizeFilter()->FilterNo()));
    }
    list.FreeAll();
}

int albumFill(const ToolCommand& command, const QStringList& args) {
    const auto a = parseFaceArgs(command, args, false);
    // The words are the verb, the album, then one or more photo files, which are handed to the
    // sequence in their given order.
    if (!a || a->words.size() < 3) return usageError(command);
    const auto data = openAlbum(a->words[1]);
    TAlbumSequenceContext context(*data, a->words.mid(2));
    // Progress texts go to standard output as they arrive. Of the refusal messages, only the last
    // is kept.
    context.OnCounter = [](const QString& text) { out(text); };
    QString refused;
    context.OnMessage = [&refused](const QString& text) { refused = text; };
    // Fills start on page 1, laid out when it never was.
    context.Open(a->sheet >= 0 ? a->sheet : firstPageOrLastSheet(data->SheetCount()));
    const TSequenceResult result = FillEmptyFrames(context, int(a->words.size()) - 2);
    context.Finish();
    // The album is saved even when filling stops early, so photos placed before the refusal stay.
    // The command then exits 1 with the refusal text.
    saveAlbum(*data, a->words[1]);
    if (result == TSequenceResult::Done) return 0;
    err(refused);
    return 1;
}

// insert-slot / delete-photo: frame K of sheet N in reading order.
int albumSequenceStep(const ToolCommand& command, const QStringList& args, bool insert) {
    const auto a = parseFaceArgs(command, args, true);
    // --sheet and --frame are both required. A frame number beyond the page's frames is a usage
    // error, while a page with no frames at all throws.
    if (!a || a->words.size() != 2 || a->frame < 0) return usageError(command);
    const auto data = openAlbum(a->words[1]);
    TAlbumSequenceContext context(*data);
    QString refused;
    context.OnMessage = [&refused](const QString& text) { refused = text; };
    context.Open(a->sheet);
    const auto frames = FramesInReadingOrder(context.SiteObjects());
    if (frames.empty()) throw Exception(msg::noPhotoFramesOnPage());
    if (size_t(a->frame) >= frames.size()) return usageError(command);
    // The chosen frame is marked selected before the step runs.
    frames[size_t(a->frame)]->SetSelected(true);
    const TSequenceResult result = insert ? InsertPhotoSlot(context) : DeletePhoto(context);
    context.Finish();
    // A refusal at the page limit leaves the file unsaved and exits 1. Any other result is saved.
    if (result == TSequenceResult::PageLimit) {
        err(refused);
        return 1;
    }
    saveAlbum(*data, a->words[1]);
    return 0;
}

int albumCorrect(const ToolCommand& command, const QStringList& args) {
    const auto a = parseFaceArgs(command, args, false);
    // --filter is required, and parseFaceArgs limits it to 0 to 3. --sheet is optional and passed
    // on as -1 when absent.
    if (!a || a->words.size() != 2 || a->filter < 0) return usageError(command);
    const auto data = openAlbum(a->words[1]);
    SetPhotoCorrection(*data, a->filter, a->sheet);
    saveAlbum(*data, a->words[1]);
    return 0;
}

// put / add: the list stream is in painting order, back-most first.
int albumPutObjects(const ToolCommand& command, const QStringList& args, bool append) {
    const auto a = parseFaceArgs(command, args, true);
    if (!a || a->words.size() != 3) return usageError(command);
    const auto data = openAlbum(a->words[1]);
    data->SelectSheet(a->sheet);
    TDOList list;
    // add keeps the face's current objects and appends the stream's to them. put starts from an
    // empty list, so the face ends up with only the stream's objects.
    if (append) data->LoadFaceObjects(a->face, list);
    TDOList added;
    {
        // The stream is closed at the end of this block, before the album is touched again.
        TFileStream stream(a->words[2], TFileStream::OpenRead);
        added.LoadFromStream(stream);
    }
    // Ownership moves from `added` to `list`, so `added` is only emptied afterwards, not freed.
    for (auto& o : added.TakeOwned()) list.AddOwned(std::move(o));
    added.Clear();
    list.Reverse();  // front-most first
    data->SaveFaceObjects(a->face, list);
    list.FreeAll();
    saveAlbum(*data, a->words[1]);
    return 0;
}

// The counterpart of put: writes face F of sheet N as an object list stream, atomically and with
// mode 0644.
int albumObjects(const ToolCommand& command, const QStringList& args) {
    const auto a = parseFaceArgs(command, args, true);
    if (!a || a->words.size() != 3) return usageError(command);
    const auto data = openAlbum(a->words[1]);
    data->SelectSheet(a->sheet);
    TDOList list;
    data->LoadFaceObjects(a->face, list);
    TMemoryStream stream;
    list.SaveToStream(stream);
    list.FreeAll();
    QString why;
    if (!platform::writeFileAtomically(a->words[2], stream.Data(), &why, 0644))
        throw Exception(msg::cannotWriteFile(a->words[2], why));
    return 0;
}

int albumAddPage(const ToolCommand& command, const QStringList& args) {
    const auto a = parseFaceArgs(command, args, false);
    if (!a || a->words.size() != 2) return usageError(command);
    const auto data = openAlbum(a->words[1]);
    // When given, --after selects that sheet before the insert check and is also passed to
    // AddPage. Without it, -1 is passed and the current sheet stays as loaded.
    if (a->after >= 0) data->SelectSheet(a->after);
    // The layout window's rule: no pages after a cover, and the paper's sheet limits.
    CheckPageInsert(*data);
    AddPage(*data, a->after);
    saveAlbum(*data, a->words[1]);
    return 0;
}

int albumRender(const ToolCommand& command, const QStringList& args) {
    const auto a = parseFaceArgs(command, args, true);
    if (!a || a->words.size() != 3) return usageError(command);
    const auto data = openAlbum(a->words[1]);
    // Renders at --dpi, which is 254 when absent. The --print flag is passed on as the last
    // argument.
    const QImage image = RenderSheetFace(*data, a->sheet, a->face, a->dpi, a->print);
    writePngFile(image, a->words[2]);
    return 0;
}

int albumPreview(const ToolCommand& command, const QStringList& args) {
    const auto a = parseFaceArgs(command, args, true);
    if (!a || a->words.size() != 3) return usageError(command);
    // Reads the preview stored in the file without opening it as an album. If no preview is stored
    // for that sheet and face, the command throws.
    if (!QFileInfo(a->words[1]).isFile()) throw Exception(msg::cannotOpenFile(a->words[1]));
    const auto picture = ReadFilePreview(a->words[1], a->sheet, a->face);
    if (!picture) throw Exception(msg::noStoredPreview(a->sheet, a->face));
    writePngFile(picture->ToImage(), a->words[2]);
    return 0;
}

// The print panel's items: one line each with its sheet, caption, side and side colour.
int albumSheets(const ToolCommand& command, const QStringList& args) {
    const auto words = plainArguments(command, args);
    if (!words || words->size() != 2) return usageError(command);
    const auto data = openAlbum(words->at(1));
    TPrintPanelLogic panel(*data);
    panel.Build();
    for (int i = 0; i < panel.ItemCount(); ++i) {
        const unsigned side = panel.SideColour(i);
        // The side colour prints as six upper-case hex digits padded with zeros, so 0xFF prints
        // "0000FF".
        const QString colour =
            QString::number(side, 16).toUpper().rightJustified(6, QLatin1Char('0'));
        // An item is called back only when its colour equals kBackSideColour; every other colour
        // prints front.
        out(QStringLiteral("item %1 sheet %2 %3 %4 0x%5")
                .arg(i)
                .arg(panel.SheetOfItem(i))
                .arg(panel.Captions().value(i),
                     side == kBackSideColour ? QStringLiteral("back") : QStringLiteral("front"),
                     colour));
    }
    return 0;
}

// The print panel's composed cell of an item, fitted into the chosen preview size.
int albumCell(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption item(QStringLiteral("item"), QString(), QStringLiteral("I"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("S"));
    parser.addOptions({item, size});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    bool ok = false;
    // --item is required and must be a number. Its range is checked only after the panel is built,
    // against the panel's item count.
    const int index = parser.value(item).toInt(&ok);
    if (words.size() != 3 || !parser.isSet(item) || !ok) return usageError(command);
    int edge = kPrintCellEdge;
    // A given --size must equal the edge of one of kPreviewSizes. Without it, the cell keeps
    // kPrintCellEdge and is written unscaled.
    if (parser.isSet(size)) {
        edge = parser.value(size).toInt(&ok);
        const bool known = std::any_of(std::begin(kPreviewSizes), std::end(kPreviewSizes),
                                       [edge](const TPreviewSize& s) { return s.edge == edge; });
        if (!ok || !known) return usageError(command);
    }
    const auto data = openAlbum(words[1]);
    TPrintPanelLogic panel(*data);
    panel.Build();
    if (index < 0 || index >= panel.ItemCount()) return usageError(command);
    // Preview(index) runs before Cell(index) reads the composed cell.
    panel.Preview(index);
    QImage cell = panel.Cell(index);
    // The cell is reduced only when the chosen edge differs from the print cell's own.
    if (edge != kPrintCellEdge) cell = BoxReduce(cell, {edge, edge});
    writePngFile(cell, words[2]);
    return 0;
}

}  // namespace

int runAlbum(const ToolCommand& command, const QStringList& args) {
    // The program's glyph folder is set up before any command runs.
    useProgramGlyphFolder();
    if (args.isEmpty()) return usageError(command);
    // The first argument is the verb. Each handler receives the full list, verb included, and an
    // unknown verb is a usage error.
    const QString& verb = args.front();
    if (verb == u"new") return albumNew(command, args);
    if (verb == u"info") return albumInfo(command, args);
    if (verb == u"open-check") return albumOpenCheck(command, args);
    if (verb == u"export-picture") return albumExportPicture(command, args);
    if (verb == u"put") return albumPutObjects(command, args, false);
    if (verb == u"add") return albumPutObjects(command, args, true);
    if (verb == u"objects") return albumObjects(command, args);
    if (verb == u"add-page") return albumAddPage(command, args);
    if (verb == u"render") return albumRender(command, args);
    if (verb == u"preview") return albumPreview(command, args);
    if (verb == u"fill") return albumFill(command, args);
    if (verb == u"insert-slot") return albumSequenceStep(command, args, true);
    if (verb == u"delete-photo") return albumSequenceStep(command, args, false);
    if (verb == u"correct") return albumCorrect(command, args);
    if (verb == u"fields") return albumFields(command, args);
    if (verb == u"apply-paper") return albumApplyPaper(command, args);
    if (verb == u"sheets") return albumSheets(command, args);
    if (verb == u"cell") return albumCell(command, args);
    return usageError(command);
}

// Opened as the program opens a file: into a new document, which keeps the product
// database's creator records and takes the file's product record.
std::unique_ptr<TLabelData> openAlbum(const QString& fileName) {
    // A missing file throws before any document is made.
    if (!QFileInfo(fileName).isFile()) throw Exception(msg::cannotOpenFile(fileName));
    auto data = std::make_unique<TLabelData>();
    fillFromProductDB(*data);
    data->LoadFromFile(fileName);
    return data;
}

void saveAlbum(TLabelData& data, const QString& fileName) {
    // Every save stamps the current time as LastSave, so saving the same album twice gives
    // different bytes. contentgen, by contrast, writes a constant date and calls SaveToFile
    // itself.
    data.LastSave = platform::dateTimeNow();
    data.SaveToFile(fileName);
}
