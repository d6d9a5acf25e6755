// corvane-tool content: the content libraries without windows.
//
//   content ls KIND [--genre G]       genres with their item counts, or the items of genre G
//                                     (index or caption): position, ID or "No.N", file
//   content find KIND FILE            the genre (and sub-genre, record) a file belongs to
//   content id FILE                   the image ID of a content file or template
//   content file ID                   the content file an ID names
//   content ids FILE.ids              every section, name and ID of an ID list
//   content templates [--paper NAME] [--purpose P]   cover templates fitting a face
//
// Every command takes --data DIR, the folder holding "Data" (the program's folder by
// default).
#include "app/DataMain.h"
#include "document/Messages.h"
#include "library/ContentBrowsers.h"
#include "library/ContentCatalogues.h"
#include "library/Messages.h"
#include "library/TemplateList.h"
#include "paper/PapersV2.h"
#include "platform/Exception.h"
#include "tools/Messages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// The parsed command line shared by every content verb; words holds the positional arguments with
// the verb itself at words[0], so "ls Figure" gives words {"ls", "Figure"}.
struct ContentArgs {
    QStringList words;
    QString genre;
    QString paper;
    QString purpose;
    // Built in parseContentArgs from root, after root has been settled.
    TContentLocator locator;
    QString root;
};

// Every verb accepts all four options because one parser serves them all; a verb ignores the
// options it has no use for, so "content id FILE --paper X" still runs. Returns nullopt only when
// parseCommandLine fails.
std::optional<ContentArgs> parseContentArgs(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption data(QStringLiteral("data"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption genre(QStringLiteral("genre"), QString(), QStringLiteral("G"));
    const QCommandLineOption paper(QStringLiteral("paper"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption purpose(QStringLiteral("purpose"), QString(), QStringLiteral("P"));
    parser.addOptions({data, genre, paper, purpose});
    if (!parseCommandLine(parser, command, args)) return std::nullopt;
    ContentArgs a;
    a.words = parser.positionalArguments();
    a.genre = parser.value(genre);
    a.paper = parser.value(paper);
    a.purpose = parser.value(purpose);
    // Without --data, root is the frame's expansion of "$(ExeDir:inessential)"; root must be
    // settled before the locator is built from it.
    a.root = parser.isSet(data)
                 ? parser.value(data)
                 : toolDataModule().Frame().ExpandOrKeep(QStringLiteral("$(ExeDir:inessential)"));
    a.locator = MakeContentLocator({a.root});
    return a;
}

// Fallback caption when the captions list is shorter than the items: with 3 captions, item 4 gets
// "No.5", because the printed number counts from 1 while positions count from 0.
QString caption(const QStringList& captions, int i) {
    return i < captions.size() ? captions[i] : QStringLiteral("No.%1").arg(i + 1);
}

// A --genre that parses as an integer is taken as an index and range-checked, so "7" with 5 genres
// gives -1. Otherwise the caption must match exactly, and a missing caption also gives -1. A
// caption made only of digits can therefore never be chosen by name.
int genreIndex(const TContentBrowserModel& model, const QString& genre) {
    const QStringList genres = model.Genres();
    bool ok = false;
    const int index = genre.toInt(&ok);
    if (ok) return index >= 0 && index < genres.size() ? index : -1;
    return int(genres.indexOf(genre));
}

// Takes exactly "ls KIND"; an unknown KIND gives the usage error.
int contentLs(const ToolCommand& command, const ContentArgs& a) {
    if (a.words.size() != 2) return usageError(command);
    const auto kind = ContentKindFromName(a.words[1]);
    if (!kind) return usageError(command);
    TContentBrowserModel model(*kind, a.locator);
    // Covers get a face filter whose purpose is "*" before Available() and Genres() are read, so
    // the listing is built under that filter.
    if (*kind == TContentKind::Cover) {
        TFaceInfo any;
        any.FacePurpose = QStringLiteral("*");
        model.SetFaceFilter(any);
    }
    // The model's warning is expanded through the frame and its CRLF line ends become LF before it
    // is printed; the exit code is 1.
    if (!model.Available()) {
        err(toolDataModule()
                .Frame()
                .ExpandOrKeep(model.WarningText())
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return 1;
    }
    const QStringList genres = model.Genres();
    // Summary mode. A genre without sub-genres prints one line "g name count". A genre with
    // sub-genres prints one line per sub-genre, and only these counts go into the total. For
    // example, genre 2 with three sub-genres prints "2.0", "2.1" and "2.2".
    if (a.genre.isEmpty()) {
        int total = 0;
        for (int g = 0; g < genres.size(); ++g) {
            // SelectGenre has to come first, because SubGenres() and Count() read the current
            // selection.
            model.SelectGenre(g);
            const QStringList subs = model.SubGenres();
            if (subs.isEmpty()) {
                out(QStringLiteral("%1\t%2\t%3").arg(g).arg(genres[g]).arg(model.Count()));
                total += model.Count();
                continue;
            }
            for (int s = 0; s < subs.size(); ++s) {
                model.SelectSubGenre(s);
                out(QStringLiteral("%1.%2\t%3/%4\t%5")
                        .arg(g)
                        .arg(s)
                        .arg(genres[g], subs[s])
                        .arg(model.Count()));
                total += model.Count();
            }
        }
        out(QStringLiteral("%1 genres, %2 items").arg(genres.size()).arg(total));
        return 0;
    }
    const int g = genreIndex(model, a.genre);
    if (g < 0) {
        err(msg::noSuchGenre(a.genre));
        return 1;
    }
    model.SelectGenre(g);
    // Lists the items of the current selection. The prefix is empty or "s.", so a position reads
    // "3" or "1.3". Files() is indexed directly, so it must hold at least Count() entries. Covers
    // add the sheet and face of item i's template; figures add two placed-file names.
    const auto list = [&](const QString& prefix) {
        const QStringList files = model.Files();
        const QStringList captions = model.Captions();
        for (int i = 0; i < model.Count(); ++i) {
            QString line = QStringLiteral("%1%2\t%3\t%4")
                               .arg(prefix)
                               .arg(i)
                               .arg(caption(captions, i), files[i]);
            if (*kind == TContentKind::Cover) {
                const TTemplateInfo& t = model.Templates().Item(i);
                line += QStringLiteral("\tsheet %1 face %2%3")
                            .arg(t.sheet)
                            .arg(t.face)
                            .arg(t.placeholder ? QStringLiteral(" (placeholder)") : QString());
            } else if (*kind == TContentKind::Figure) {
                // PlacedFile(i) is read once with soft edge off and once with it on. The model is
                // left with soft edge on, and every later item turns it off again first.
                model.SetSoftEdge(false);
                const QString plain = QFileInfo(model.PlacedFile(i)).fileName();
                model.SetSoftEdge(true);
                line += QStringLiteral("\t%1\t%2")
                            .arg(plain, QFileInfo(model.PlacedFile(i)).fileName());
            }
            out(line);
        }
    };
    // With sub-genres, each one is selected in turn and listed under its own "s." prefix; the
    // genre's items are never listed without a sub-genre.
    const QStringList subs = model.SubGenres();
    if (subs.isEmpty()) {
        list(QString());
    } else {
        for (int s = 0; s < subs.size(); ++s) {
            model.SelectSubGenre(s);
            list(QStringLiteral("%1.").arg(s));
        }
    }
    return 0;
}

// Takes "find KIND FILE" for any kind except Cover. The file is matched by its absolute path, so
// relative and absolute spellings of the same file select the same item.
int contentFind(const ToolCommand& command, const ContentArgs& a) {
    if (a.words.size() != 3) return usageError(command);
    const auto kind = ContentKindFromName(a.words[1]);
    if (!kind || *kind == TContentKind::Cover) return usageError(command);
    TContentBrowserModel model(*kind, a.locator);
    if (!model.SelectFile(QFileInfo(a.words[2]).absoluteFilePath())) {
        err(msg::notContent(a.words[2]));
        return 1;
    }
    // value() yields an empty caption instead of failing when an index lies outside the list.
    QString line =
        QStringLiteral("genre %1 %2").arg(model.Genre()).arg(model.Genres().value(model.Genre()));
    // The sub-genre part is printed only when the selected file sits in a sub-genre, which the
    // model reports as SubGenre() >= 0.
    if (model.SubGenre() >= 0)
        line += QStringLiteral("\tsub-genre %1 %2")
                    .arg(model.SubGenre())
                    .arg(model.SubGenres().value(model.SubGenre()));
    line += QStringLiteral("\titem %1\t%2")
                .arg(model.Selected())
                .arg(model.Files().value(model.Selected()));
    out(line);
    return 0;
}

// Opens the three fixed ID lists in the order Figure, BackGrnd, Cover, dropping any that Open does
// not return. Callers stop at the first list that answers, so this order decides which ID wins
// when several lists know a file.
std::vector<std::unique_ptr<TImageIDList>> idLists(const TContentLocator& locator) {
    std::vector<std::unique_ptr<TImageIDList>> lists;
    for (const char* name :
         {"Data\\Figure\\Figure.ids", "Data\\BackGrnd\\BackGrnd.ids", "Data\\Cover\\Cover.ids"})
        if (auto list = TImageIDList::Open(locator, QString::fromLatin1(name)))
            lists.push_back(std::move(list));
    return lists;
}

// For each list, asks first by file; only a template file that got no ID is asked again as a
// template, built from the file with zeros and false. The first non-empty ID is printed.
int contentId(const ToolCommand& command, const ContentArgs& a) {
    if (a.words.size() != 2) return usageError(command);
    const QString file = QFileInfo(a.words[1]).absoluteFilePath();
    for (const auto& list : idLists(a.locator)) {
        QString id = list->IDOfFile(file);
        if (id.isEmpty() && TTemplateList::IsTemplateFile(file))
            id = list->IDOfTemplate({file, 0, 0, false});
        if (!id.isEmpty()) {
            out(id);
            return 0;
        }
    }
    err(msg::noImageID(a.words[1]));
    return 1;
}

// The list's entry can carry extra comma-separated parts; only the text before the first comma is
// used, with backslashes turned into slashes. For example, "Data\Figure\A\cat,3" searches the
// locator's "Data/Figure/A" folder for "cat.*". The entry itself is printed unchanged, followed by
// the found path or "-".
int contentFile(const ToolCommand& command, const ContentArgs& a) {
    if (a.words.size() != 2) return usageError(command);
    for (const auto& list : idLists(a.locator)) {
        const QString relative = list->FileOfID(a.words[1]);
        if (relative.isEmpty()) continue;
        const QString path = QString(relative).section(u',', 0, 0).replace(u'\\', u'/');
        const QString found = FindContentFile(a.locator(QFileInfo(path).path()),
                                              QFileInfo(path).fileName() + QStringLiteral(".*"));
        out(relative + u'\t' + (found.isEmpty() ? QStringLiteral("-") : found));
        return 0;
    }
    err(msg::imageIDNotFound(a.words[1]));
    return 1;
}

// Reads any ID list file directly, without the locator. A load failure throws rather than
// returning 1. Each holder prints one line per name, and value(k) prints an empty ID when a holder
// has fewer IDs than names.
int contentIds(const ToolCommand& command, const ContentArgs& a) {
    if (a.words.size() != 2) return usageError(command);
    bool ok = false;
    const TImageIDList list(platform::IniFile::load(a.words[1], &ok));
    if (!ok) throw Exception(msg::cannotOpenFile(a.words[1]));
    for (int i = 0; i < list.HolderCount(); ++i) {
        const TIDHolder& holder = list.Holder(i);
        for (qsizetype k = 0; k < holder.names.size(); ++k)
            out(QStringLiteral("%1\t%2\t%3")
                    .arg(holder.folder, holder.names[k], holder.ids.value(k)));
    }
    return 0;
}

// Takes no positional word besides the verb. The purpose defaults to "FrontCover". --paper narrows
// the filter to the face rectangle of face 0 of that paper from the system paper catalogue; an
// unknown paper name throws.
int contentTemplates(const ToolCommand& command, const ContentArgs& a) {
    if (a.words.size() != 1) return usageError(command);
    TFaceInfo filter;
    filter.FacePurpose = a.purpose.isEmpty() ? QStringLiteral("FrontCover") : a.purpose;
    if (!a.paper.isEmpty()) {
        TPapersV2 papers;
        papers.Open(toolDataModule().Frame().ExpandOrKeep(QStringLiteral("$(SystemPaperInfo)")),
                    true);
        const int index = papers.IndexOfPaper(a.paper);
        if (index < 0) throw Exception(msg::paperNotFound(a.paper));
        TFaceInfo face;
        papers.Papers(index)->GetFaceInfo(0, face);
        filter.FaceRect = face.FaceRect;
    }
    TContentBrowserModel model(TContentKind::Cover, a.locator);
    model.SetFaceFilter(filter);
    if (!model.Available()) {
        err(toolDataModule()
                .Frame()
                .ExpandOrKeep(model.WarningText())
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return 1;
    }
    const QStringList genres = model.Genres();
    int total = 0;
    // Walks genres only: sub-genres are never selected here, unlike in ls. Each template is
    // counted once in the total.
    for (int g = 0; g < genres.size(); ++g) {
        model.SelectGenre(g);
        const QStringList captions = model.Captions();
        for (int i = 0; i < model.Count(); ++i) {
            const TTemplateInfo& t = model.Templates().Item(i);
            out(QStringLiteral("%1\t%2\t%3\tsheet %4 face %5")
                    .arg(genres[g], caption(captions, i), t.fileName)
                    .arg(t.sheet)
                    .arg(t.face));
            ++total;
        }
    }
    out(QStringLiteral("%1 templates").arg(total));
    return 0;
}

}  // namespace

// Options may stand anywhere, since they are parsed before the verb is taken from words[0]. An
// empty argument list, a failed parse or a missing verb all give the usage error.
int runContent(const ToolCommand& command, const QStringList& args) {
    if (args.isEmpty()) return usageError(command);
    const auto a = parseContentArgs(command, args);
    if (!a || a->words.isEmpty()) return usageError(command);
    const QString verb = a->words.front();
    if (verb == u"ls") return contentLs(command, *a);
    if (verb == u"find") return contentFind(command, *a);
    if (verb == u"id") return contentId(command, *a);
    if (verb == u"file") return contentFile(command, *a);
    if (verb == u"ids") return contentIds(command, *a);
    if (verb == u"templates") return contentTemplates(command, *a);
    return usageError(command);
}
