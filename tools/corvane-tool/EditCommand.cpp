// edit: runs the layout editor's edit commands on one face of an album without a window.
// The face's objects go on a draw site as the layout window puts them there; a script of
// verbs (one a line) selects, runs commands, inserts objects and moves through the
// history, and runs the layout window's page, zoom, photo-size, drop and status verbs;
// every verb prints one JSON line. With --save the face is stored back.

#include "album/LabelData.h"
#include "app/DataMain.h"
#include "document/Messages.h"
#include "drawing/ActionList.h"
#include "drawing/DODesigner.h"
#include "drawing/DrawSite.h"
#include "drawing/EditCommandSet.h"
#include "drawing/Ghost.h"
#include "drawing/GhostCursors.h"
#include "drawing/GhostDesigners.h"
#include "drawing/MoveSettings.h"
#include "editor/LayoutEditor.h"
#include "editor/PhotoSizeChoices.h"
#include "objects/AlbumPhoto.h"
#include "objects/ImageObject.h"
#include "objects/LOCreator.h"
#include "objects/LOText.h"
#include "objects/PhotoImageData.h"
#include "objects/TextSplit.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperInfo.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUrl>
#include <algorithm>

namespace {

// Compact form keeps each verb's result on a single output line.
void json(const QJsonObject& o) {
    out(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

// Written as [left, top, right, bottom], the same order that parseRect reads.
QJsonArray rectJson(const TRect& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}

// Needs exactly four comma-separated integers; spaces around each are trimmed, so "10, 20,110,70"
// gives {10,20,110,70}. Anything else gives nullopt, and insert then sets no rectangle.
std::optional<TRect> parseRect(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    return TRect{v[0], v[1], v[2], v[3]};
}

// Stands in for the editor's dialogs and mouse: property dialogs are confirmed unchanged
// and an object to be dragged out is placed at once on its rectangle.
class TToolDesigner : public TDODesigner {
public:
    // Sets flag to false and returns true, so any property dialog counts as confirmed with no
    // change.
    bool Edit(TDrawObject*, bool& flag) override {
        flag = false;  // confirmed
        return true;
    }
    // Acts only for hit code -2 with an object. The object is made visible, its bounds are updated
    // on its site, an add action is recorded and it becomes the only selection. When its parent is
    // not a TDrawSite, only visibility changes.
    bool BeginDrag(TDrawObject* object, int hitCode) override {
        if (hitCode != -2 || !object) return false;
        object->SetVisible(true);
        auto* site = dynamic_cast<TDrawSite*>(object->Parent());
        if (!site) return true;
        site->UpdateObjectBounds(*object);
        TActionList::Instance().Add(std::make_unique<TDOAddAction>(*object));
        site->SelectAll(false);
        object->SetSelected(true);
        return true;
    }
};

// Holds references to the site, the editor and the asked list, all owned by runEdit, so it must
// not outlive them. The constructor adds a "split" command to the standard command set.
class TEditRun {
public:
    TEditRun(TDrawSite& site, TLayoutEditor& editor, QStringList& asked)
        : asked_(asked), site_(site), editor_(editor) {
        commands_.Add("split", MakeSplitTextCommand());
    }

    // One verb and its JSON line; blank lines and "#" comments are skipped.
    void run(const QString& line);

private:
    // Indexes used by select and dump are positions in this list, so they shift whenever objects
    // are inserted or removed.
    std::vector<TDrawObject*> objects() const {
        std::vector<TDrawObject*> list;
        for (int i = 0; i < site_.ControlCount(); ++i)
            if (auto* o = dynamic_cast<TDrawObject*>(site_.Controls(i))) list.push_back(o);
        return list;  // back-most first
    }
    void select(const QStringList& words, QJsonObject& result);
    void command(const QString& name, QJsonObject& result);
    void insert(const QStringList& words, QJsonObject& result);
    void dump(QJsonObject& result);
    void history(QJsonObject& result);
    // The mouse, the keyboard and the move settings.
    void mouse(const QString& verb, const QStringList& words, QJsonObject& result);
    void key(const QString& name, QJsonObject& result);
    void handles(QJsonObject& result);
    void move(const QStringList& words, QJsonObject& result);
    void ghostState(QJsonObject& result);
    // The layout window's verbs.
    void sheet(const QStringList& words, QJsonObject& result);
    void page(const QString& what, QJsonObject& result);
    void zoom(const QString& what, QJsonObject& result);
    void photoSize(const QStringList& words, QJsonObject& result);
    void drop(const QStringList& files, QJsonObject& result);
    void status(const QString& at, QJsonObject& result);
    void sheetState(QJsonObject& result);

    QStringList& asked_;  // the questions the verb asked through the frame
    TDrawSite& site_;
    TLayoutEditor& editor_;
    // Default-constructed as no modifiers. A press replaces it, key toggles single modifiers in
    // it, and drag and release reuse it.
    Qt::KeyboardModifiers held_;  // the keys held since the last press
    TEditCommandSet commands_;
};

// Words are split on single spaces, so no value can contain a space (text= uses "\n" for line
// breaks). asked_ is cleared first, so "asked" lists only the current verb's questions. A verb
// with the wrong word count falls through to badOption. Any std::exception becomes an "error"
// field, and the JSON line is still printed.
void TEditRun::run(const QString& line) {
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.front().startsWith(QLatin1Char('#'))) return;
    const QString verb = words.front();
    QJsonObject result{{"verb", verb}};
    asked_.clear();
    try {
        if (verb == u"select") {
            select(words.mid(1), result);
        } else if (verb == u"cmd" && words.size() == 2) {
            command(words[1], result);
        } else if (verb == u"insert" && words.size() >= 2) {
            insert(words.mid(1), result);
        } else if (verb == u"undo" || verb == u"redo" || verb == u"repeat") {
            // Redo runs only while CanRepeat is false, and repeat only while both CanRepeat and
            // CanRedo are true; each verb that is not allowed reports done false. Undo and redo
            // clear the selection first, while repeat keeps it.
            TActionList& h = TActionList::Instance();
            bool done = false;
            if (verb == u"undo" && h.CanUndo()) {
                site_.SelectAll(false);
                h.Undo();
                done = true;
            } else if (verb == u"redo" && h.CanRedo() && !h.CanRepeat()) {
                site_.SelectAll(false);
                h.Redo();
                done = true;
            } else if (verb == u"repeat" && h.CanRepeat() && h.CanRedo()) {
                h.Redo();
                done = true;
            }
            result.insert("done", done);
        } else if (verb == u"history") {
            history(result);
        } else if (verb == u"dump") {
            dump(result);
        } else if ((verb == u"press" && words.size() >= 2) ||
                   ((verb == u"drag" || verb == u"release") && words.size() == 2)) {
            mouse(verb, words.mid(1), result);
        } else if (verb == u"key" && words.size() == 2) {
            key(words[1], result);
        } else if (verb == u"cancel") {
            site_.CancelMode();
            ghostState(result);
        } else if (verb == u"handles") {
            handles(result);
        } else if (verb == u"move" && words.size() >= 2) {
            move(words.mid(1), result);
        } else if (verb == u"sheet" && words.size() == 2) {
            sheet(words, result);
        } else if (verb == u"page" && words.size() == 2) {
            page(words[1], result);
        } else if (verb == u"zoom" && words.size() == 2) {
            zoom(words[1], result);
        } else if (verb == u"photo-size" && words.size() >= 2) {
            photoSize(words.mid(1), result);
        } else if (verb == u"drop" && words.size() >= 2) {
            drop(words.mid(1), result);
        } else if (verb == u"status" && words.size() == 2) {
            status(words[1], result);
        } else {
            badOption(verb);
        }
    } catch (const std::exception& e) {
        const auto* ex = dynamic_cast<const Exception*>(&e);
        result.insert("error", ex ? ex->message() : QString::fromLocal8Bit(e.what()));
    }
    if (!asked_.isEmpty()) result.insert("asked", QJsonArray::fromStringList(asked_));
    json(result);
}

// "all" or "none" alone selects or clears everything. Otherwise the selection is cleared and each
// index, from 0 to count-1, is selected. The result is read back in list order, so "select 2 0"
// reports [0,2].
void TEditRun::select(const QStringList& words, QJsonObject& result) {
    const auto list = objects();
    if (words.size() == 1 && (words[0] == u"all" || words[0] == u"none")) {
        site_.SelectAll(words[0] == u"all");
    } else {
        site_.SelectAll(false);
        for (const QString& w : words) {
            bool ok = false;
            const int i = w.toInt(&ok);
            if (!ok || i < 0 || i >= int(list.size())) badOption(w);
            list[size_t(i)]->SetSelected(true);
        }
    }
    QJsonArray selected;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Selected()) selected.append(int(i));
    result.insert("selected", selected);
}

// UpdateTarget runs before Enabled, Caption and Checked are read, so these reflect the current
// selection. Count*1000+Current packs both history values into one number: count 3 with current 2
// gives 3002. A change in either then shows as "recorded", as long as Current stays below 1000.
void TEditRun::command(const QString& name, QJsonObject& result) {
    TDrawSiteActionBase* c = commands_.Find(name);
    if (!c) badOption(name);
    c->UpdateTarget(site_);
    result.insert("name", name);
    result.insert("enabled", c->Enabled);
    result.insert("caption", c->Caption);
    result.insert("checked", c->Checked);
    const int before = TActionList::Instance().Count() * 1000 + TActionList::Instance().Current();
    const bool ran = commands_.Execute(*c, &site_, nullptr);
    result.insert("ran", ran);
    result.insert(
        "recorded",
        TActionList::Instance().Count() * 1000 + TActionList::Instance().Current() != before);
    result.insert("objects", int(objects().size()));
}

// Words after the class are key=value pairs; unknown keys are ignored, and a literal "\n" in text=
// becomes a line break. The creator's hook is swapped for one that calls the previous hook first
// and then applies text, file and rect. The old hook is put back right after CreateObject, before
// the captured locals go out of scope.
void TEditRun::insert(const QStringList& words, QJsonObject& result) {
    const QString cls = words[0];
    QString text, file;
    std::optional<TRect> rect;
    for (const QString& w : words.mid(1)) {
        if (w.startsWith(u"text="))
            text = w.mid(5).replace(QLatin1String("\\n"), QLatin1String("\n"));
        else if (w.startsWith(u"file="))
            file = w.mid(5);
        else if (w.startsWith(u"rect="))
            rect = parseRect(w.mid(5));
    }
    result.insert("class", cls);
    result.insert("creatable", TLOCreator::CanCreate(cls));
    const auto editorHook = TLOCreator::NewObjectHook();
    TLOCreator::NewObjectHook() = [&](TDrawObject& o) {
        if (editorHook) editorHook(o);
        // Text is applied only to text objects. A file loads into an album photo's photo picture,
        // or else into an image object's picture. The rectangle is applied through the
        // IDOLogicalRect facet as left, top, width and height.
        if (auto* t = dynamic_cast<TLOText*>(&o); t && !text.isEmpty())
            t->SetLines(text.split(QLatin1Char('\n')));
        if (!file.isEmpty()) {
            if (auto* photo = dynamic_cast<TLOAlbumPhoto*>(&o))
                photo->PhotoImageObj()->Picture()->LoadFromFile(file);
            else if (auto* image = dynamic_cast<TLOImage*>(&o))
                image->ImageData()->Picture()->LoadFromFile(file);
        }
        if (rect)
            if (auto* e = QueryFacet<IDOLogicalRect>(&o)) {
                e->SetLeft(rect->Left);
                e->SetTop(rect->Top);
                e->SetWidth(rect->Width());
                e->SetHeight(rect->Height());
            }
    };
    const bool made = TDODesignerList::Instance().CreateObject(&site_, cls);
    TLOCreator::NewObjectHook() = editorHook;
    result.insert("inserted", made);
    result.insert("objects", int(objects().size()));
}

// An object without the IDORotate facet reports angle 0.
void TEditRun::dump(QJsonObject& result) {
    QJsonArray list;
    const auto all = objects();
    for (size_t i = 0; i < all.size(); ++i) {
        TDrawObject* o = all[i];
        const IDORotate* r = QueryFacet<IDORotate>(o);
        list.append(QJsonObject{{"index", int(i)},
                                {"class", o->ClassType().name()},
                                {"bounds", rectJson(o->GetBounds())},
                                {"angle", r ? r->Angle() : 0},
                                {"selected", o->Selected()},
                                {"movable", o->Movable()},
                                {"layerGroup", o->LayerGroup()}});
    }
    result.insert("objects", list);
}

// Redo and repeat share RedoCaption; CanRepeat decides which field gets it, and the other stays
// empty.
void TEditRun::history(QJsonObject& result) {
    const TActionList& h = TActionList::Instance();
    result.insert("count", h.Count());
    result.insert("current", h.Current());
    result.insert("undo", h.UndoCaption());
    result.insert("redo", h.CanRepeat() ? QString() : h.RedoCaption());
    result.insert("repeat", h.CanRepeat() ? h.RedoCaption() : QString());
}

// Needs exactly two comma-separated integers; any other form goes to badOption.
QPoint parsePoint(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool okX = false, okY = false;
    const int x = parts.size() == 2 ? parts[0].toInt(&okX) : 0;
    const int y = parts.size() == 2 ? parts[1].toInt(&okY) : 0;
    if (!okX || !okY) badOption(text);
    return {x, y};
}

// Shapes without a name here are printed as their number.
QString cursorName(Qt::CursorShape shape) {
    switch (shape) {
        case Qt::SizeFDiagCursor:
            return QStringLiteral("size-nwse");
        case Qt::SizeBDiagCursor:
            return QStringLiteral("size-nesw");
        case Qt::SizeHorCursor:
            return QStringLiteral("size-we");
        case Qt::SizeVerCursor:
            return QStringLiteral("size-ns");
        case kRotateCursor:
            return QStringLiteral("rotate");
        case Qt::ArrowCursor:
            return QStringLiteral("default");
        default:
            return QString::number(int(shape));
    }
}

void TEditRun::ghostState(QJsonObject& result) {
    const TGhostList& g = TGhostList::Instance();
    result.insert("ghosts", g.Count());
    result.insert("running", g.Running());
}

// The point is given in logical units and converted to device pixels for the site. A press resets
// the held keys to those it lists, and it updates stale handles first so that hit-testing sees the
// current ones. "at" is the device point mapped back to logical units. The history, undo caption
// and object count are reported only on release.
void TEditRun::mouse(const QString& verb, const QStringList& words, QJsonObject& result) {
    const QPoint logical = parsePoint(words[0]);
    const QPoint at = site_.LogToDev(logical);
    TActionList& h = TActionList::Instance();
    const int before = h.Count() * 1000 + h.Current();
    if (verb == u"press") {
        held_ = {};
        for (const QString& w : words.mid(1)) {
            if (w == u"shift")
                held_ |= Qt::ShiftModifier;
            else if (w == u"ctrl")
                held_ |= Qt::ControlModifier;
            else if (w == u"alt")
                held_ |= Qt::AltModifier;
            else
                badOption(w);
        }
        if (site_.HandlesDirty()) site_.UpdateHandles();
        site_.MouseDown(Qt::LeftButton, held_, at);
    } else if (verb == u"drag") {
        site_.MouseMove(held_, at);
    } else {
        site_.MouseUp(Qt::LeftButton, held_, at);
    }
    result.insert("at", QJsonArray{site_.DevToLog(at).x(), site_.DevToLog(at).y()});
    ghostState(result);
    if (verb == u"release") {
        result.insert("recorded", h.Count() * 1000 + h.Current() != before);
        result.insert("undo", h.UndoCaption());
        result.insert("objects", int(objects().size()));
    }
}

// A modifier key toggles held_, so "key shift" once holds Shift and a second time releases it.
// Escape also cancels the running mode. Arrow keys nudge the selection only while no ghost is
// active.
void TEditRun::key(const QString& name, QJsonObject& result) {
    static const QList<std::pair<QString, int>> keys = {
        {QStringLiteral("shift"), Qt::Key_Shift}, {QStringLiteral("ctrl"), Qt::Key_Control},
        {QStringLiteral("alt"), Qt::Key_Alt},     {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("left"), Qt::Key_Left},   {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("up"), Qt::Key_Up},       {QStringLiteral("down"), Qt::Key_Down}};
    const auto it =
        std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == name; });
    if (it == keys.end()) badOption(name);
    int code = it->second;
    // A modifier key toggles whether it is held; the running operation follows at once.
    if (code == Qt::Key_Shift) held_ ^= Qt::ShiftModifier;
    if (code == Qt::Key_Control) held_ ^= Qt::ControlModifier;
    if (code == Qt::Key_Alt) held_ ^= Qt::AltModifier;
    site_.KeyDown(code, held_);
    if (code == Qt::Key_Escape) site_.CancelMode();
    bool nudged = false;
    if (!TGhostList::Instance().Active()) nudged = site_.NudgeSelection(code, held_);
    result.insert("nudged", nudged);
    ghostState(result);
}

// Handles are refreshed when stale. Each centre is the handle's device rectangle corner plus half
// its size, mapped to logical units.
void TEditRun::handles(QJsonObject& result) {
    if (site_.HandlesDirty()) site_.UpdateHandles();
    QJsonArray list;
    for (int i = 0; i < site_.HandleCount(); ++i) {
        const TPivot* p = site_.Handle(i);
        const TRect b = p->BoundsRect();
        const QPoint centre = site_.DevToLog({b.Left + p->Size() / 2, b.Top + p->Size() / 2});
        list.append(QJsonObject{{"hit", p->HitCode()},
                                {"centre", QJsonArray{centre.x(), centre.y()}},
                                {"size", p->Size()},
                                {"cursor", cursorName(p->Cursor())}});
    }
    result.insert("handles", list);
}

// "free" and "circle" take no value, "parallel" and "rotate" take on or off, and "steps" takes 6,
// 30, 45 or off. "steps off" clears Phased but leaves StepAngle as it was. Every setting is
// reported after the change.
void TEditRun::move(const QStringList& words, QJsonObject& result) {
    TMoveSettings& s = TMoveSettings::Instance();
    const QString what = words[0];
    const QString value = words.value(1);
    auto onOff = [&](bool& field) {
        if (value != u"on" && value != u"off") badOption(value);
        field = value == u"on";
    };
    if (what == u"free" && words.size() == 1) {
        s.Circular = false;
    } else if (what == u"circle" && words.size() == 1) {
        s.Circular = true;
    } else if (what == u"parallel" && words.size() == 2) {
        onOff(s.ParallelOnly);
    } else if (what == u"rotate" && words.size() == 2) {
        onOff(s.RotateWithMove);
    } else if (what == u"steps" && words.size() == 2) {
        if (value != u"6" && value != u"30" && value != u"45" && value != u"off") badOption(value);
        s.Phased = value != u"off";
        if (s.Phased) s.StepAngle = value.toInt();
    } else {
        badOption(what);
    }
    result.insert("circular", s.Circular);
    result.insert("parallel", s.ParallelOnly);
    result.insert("rotate", s.RotateWithMove);
    result.insert("phased", s.Phased);
    result.insert("step", s.StepAngle);
}

// Counts the album photo frames on the site and, of those, the ones that are not empty frames.
void TEditRun::sheetState(QJsonObject& result) {
    TLabelData& data = editor_.Data();
    result.insert("sheet", data.CurrentSheet());
    result.insert("sheets", data.SheetCount());
    result.insert("label", editor_.PageLabel());
    int frames = 0, filled = 0;
    for (TDrawObject* o : objects())
        if (auto* p = dynamic_cast<TLOAlbumPhoto*>(o)) {
            ++frames;
            filled += !p->IsEmptyFrame();
        }
    result.insert("frames", frames);
    result.insert("filled", filled);
}

// The sheet number must lie between 0 and SheetCount()-1.
void TEditRun::sheet(const QStringList& words, QJsonObject& result) {
    bool ok = false;
    const int n = words[1].toInt(&ok);
    if (!ok || n < 0 || n >= editor_.Data().SheetCount()) badOption(words[1]);
    editor_.GoToSheet(n);
    sheetState(result);
}

// "enabled" is read before the attempt, so the result shows both whether the page action was
// allowed and whether it happened.
void TEditRun::page(const QString& what, QJsonObject& result) {
    bool done = false;
    if (what == u"insert") {
        result.insert("enabled", editor_.CanInsertPage());
        done = editor_.InsertPage();
    } else if (what == u"delete") {
        result.insert("enabled", editor_.CanDeletePage());
        done = editor_.DeletePage();
    } else {
        badOption(what);
    }
    result.insert("done", done);
    sheetState(result);
}

// "in" and "out" report the editor's own result. "auto" sets a fixed view size first, so that the
// auto scale has an area to fit. A number must lie between 25 and 400. done stays true for auto
// and for numbers.
void TEditRun::zoom(const QString& what, QJsonObject& result) {
    bool done = true;
    if (what == u"in") {
        done = editor_.ZoomIn();
    } else if (what == u"out") {
        done = editor_.ZoomOut();
    } else if (what == u"auto") {
        editor_.SetViewSize({1000, 700});  // a window's visible area, in pixels
        editor_.SetAutoScale(true);
    } else {
        bool ok = false;
        const int z = what.toInt(&ok);
        if (!ok || z < 25 || z > 400) badOption(what);
        editor_.SetZoom(z);
    }
    result.insert("done", done);
    result.insert("zoom", editor_.Zoom());
    result.insert("auto", editor_.AutoScale());
}

// "number" takes "w,h"; "standard" takes an entry name, plus "swap" to exchange its sides. Every
// form reports the default photo size and the bounds of the selected frames afterwards.
void TEditRun::photoSize(const QStringList& words, QJsonObject& result) {
    const QString& what = words[0];
    bool done = false;
    if (what == u"same") {
        done = editor_.SameSize();
    } else if (what == u"default") {
        done = editor_.UseDefaultSize();
    } else if (what == u"register") {
        done = editor_.RegisterDefaultSize();
    } else if (what == u"full") {
        done = editor_.FullSize();
    } else if (what == u"number" && words.size() == 2) {
        const QStringList wh = words[1].split(QLatin1Char(','));
        bool okW = false, okH = false;
        const int w = wh.value(0).toInt(&okW);
        const int h = wh.value(1).toInt(&okH);
        if (wh.size() != 2 || !okW || !okH) badOption(words[1]);
        done = editor_.SetFrameSize(w, h);
    } else if (what == u"standard" && (words.size() == 2 || words.size() == 3)) {
        // An entry of "写真サイズの設定" by name, optionally with its sides exchanged.
        TPhotoSizeChoices choices = editor_.StandardSizeChoices();
        const qsizetype entry = choices.Entries().indexOf(words[1]);
        if (entry < 0) badOption(words[1]);
        if (words.size() == 3 && words[2] != u"swap") badOption(words[2]);
        choices.Choose(int(entry));
        choices.Swap = words.size() == 3;
        const QSize size = choices.Result();
        done = editor_.SetFrameSize(size.width(), size.height());
    } else {
        badOption(what);
    }
    result.insert("done", done);
    const QSize d = editor_.DefaultPhotoSize();
    result.insert("default", QJsonArray{d.width(), d.height()});
    QJsonArray frames;
    for (TDrawObject* o : editor_.SelectedFrames()) frames.append(rectJson(o->GetBounds()));
    result.insert("selected", frames);
}

// Each argument becomes a URL resolved against the current folder, and LocalFiles keeps the local
// ones. "taken" is the count of all local files when the editor accepts them, else 0. Idle runs
// before the sheet state is read.
void TEditRun::drop(const QStringList& files, QJsonObject& result) {
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromUserInput(f, QDir::currentPath());
    const QStringList local = TLayoutEditor::LocalFiles(urls);
    result.insert("taken", editor_.TakeDroppedFiles(local) ? int(local.size()) : 0);
    editor_.Idle();
    sheetState(result);
}

// The point must be exactly "x,y" in integers. The result gives one entry per status panel, plus
// the page label.
void TEditRun::status(const QString& at, QJsonObject& result) {
    const QStringList xy = at.split(QLatin1Char(','));
    bool okX = false, okY = false;
    const int x = xy.value(0).toInt(&okX);
    const int y = xy.value(1).toInt(&okY);
    if (xy.size() != 2 || !okX || !okY) badOption(at);
    QJsonArray panels;
    for (const QString& t : editor_.StatusTexts({x, y})) panels.append(t);
    result.insert("panels", panels);
    result.insert("label", editor_.PageLabel());
}

}  // namespace

// Takes ALBUM SCRIPT, where SCRIPT "-" reads stdin. --sheet and --face default to 0, and --answer
// must be yes or no. Message boxes are logged into asked and answered with the first button, or
// with the second when --answer is no and a second button exists.
int runEdit(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption sheetOpt(QStringLiteral("sheet"), QString(), QStringLiteral("N"));
    const QCommandLineOption faceOpt(QStringLiteral("face"), QString(), QStringLiteral("F"));
    const QCommandLineOption answerOpt(QStringLiteral("answer"), QString(), QStringLiteral("A"));
    const QCommandLineOption clipOpt(QStringLiteral("clipboard-text"), QString(),
                                     QStringLiteral("T"));
    const QCommandLineOption saveOpt(QStringLiteral("save"));
    parser.addOptions({sheetOpt, faceOpt, answerOpt, clipOpt, saveOpt});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2) return usageError(command);
    bool ok = true;
    const int sheet = parser.isSet(sheetOpt) ? parser.value(sheetOpt).toInt(&ok) : 0;
    bool okFace = true;
    const int face = parser.isSet(faceOpt) ? parser.value(faceOpt).toInt(&okFace) : 0;
    const QString answer = parser.value(answerOpt);
    if (!ok || !okFace || sheet < 0 || face < 0 ||
        (parser.isSet(answerOpt) && answer != u"yes" && answer != u"no"))
        return usageError(command);

    const QString fileName = words[0];
    TdataMain& module = toolDataModule();
    const std::unique_ptr<TLabelData> data = openAlbum(fileName);
    data->SelectSheet(sheet);
    // A sheet whose paper has no such face (the covers of a new album) shows its layout
    // face; faces are taken as placed, turned on a landscape paper.
    const TRect faceRect = face < data->SheetPaper().GetFaceCount()
                               ? data->SheetPaper().GetFaceBounds(face)
                               : data->LayoutPaper().GetFaceBounds(0);

    QStringList asked;
    module.Frame().OnMessageBox = [&](const QString& text, const TMsgDlgButtons& buttons, int,
                                      int) {
        asked << text;
        const TMsgDlgBtn yes = buttons.empty() ? mbOK : buttons.front();
        return answer == u"no" && buttons.size() > 1 ? buttons[1] : yes;
    };
    // The clipboard is filled before any verb runs, so paste commands in the script see this text.
    if (parser.isSet(clipOpt)) QGuiApplication::clipboard()->setText(parser.value(clipOpt));

    TDrawSite site;
    site.Scaler().SetUnitDPI(254);
    site.SetLogSize(faceRect.Width(), faceRect.Height());
    {
        // The loaded objects are moved into the site; clearing the list afterwards leaves it
        // holding nothing when it is destroyed.
        TDOList list;
        data->LoadFaceObjects(face, list);  // back-most first
        for (auto& o : list.TakeOwned()) site.InsertObject(std::move(o));
        list.Clear();
    }
    // Loading is not counted as a change: the modified flag and the history are reset after the
    // objects are placed, and repeat is switched off.
    site.SetModified(false);
    TActionList& history = TActionList::Instance();
    history.Clear();
    history.SetRepeatEnabled(false);
    RegisterGhostDesigners();
    // The tool designer stays registered until runEdit returns, so every dialog and drag during
    // the script goes through it.
    TDODesignerRegistration designer(std::make_shared<TToolDesigner>());
    // The layout window's own verbs work on the same site.
    TLayoutEditor editor(*data, site);
    // Above one pixel per unit, so that a logical point survives the trip through pixels.
    editor.SetZoom(300);

    TEditRun runner(site, editor, asked);
    if (words[1] == u"-") {
        QTextStream in(stdin);
        while (!in.atEnd()) runner.run(in.readLine().trimmed());
    } else {
        // Each line of the script is trimmed and then run as one verb.
        QFile script(words[1]);
        if (!script.open(QIODevice::ReadOnly)) throw Exception(msg::cannotOpenFile(words[1]));
        for (const QByteArray& line : script.readAll().split('\n'))
            runner.run(QString::fromUtf8(line).trimmed());
    }
    history.Clear();  // before the site's objects go
    if (parser.isSet(saveOpt)) {
        TDOList list;
        // Deleting from the end keeps the indexes of the entries not yet visited stable.
        site.CollectObjects(list, false);  // front-most first
        for (int i = list.Count() - 1; i >= 0; --i)
            if (list[i]->LayerGroup() == -50) list.Delete(i);  // the paper's design
        // The face is written back into the album first, and then the whole album is saved under
        // the name it was opened from.
        data->SaveFaceObjects(face, list);
        saveAlbum(*data, fileName);
    }
    return 0;
}
