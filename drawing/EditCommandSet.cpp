/*
 * Builds the editor's named edit commands and drives them. The constructor creates each command
 * with its caption, category, shortcut and history step name, and stores it under a string name in
 * creation order. Update refreshes the Enabled flag of every command against the current target:
 * the draw site if there is one, otherwise a focused text control for commands that handle text,
 * otherwise no target. Execute refreshes one command the same way and runs it only if it came out
 * enabled. Grouping and ungrouping are wrapped as commands that defer to the free grouping
 * functions.
 */
#include "drawing/EditCommandSet.h"

#include "drawing/Messages.h"

namespace {

template <class T, class... Args>
std::unique_ptr<T> command(const QString& caption, Args&&... args) {
    // Extra arguments are forwarded to the constructor, which is how the rotation commands receive
    // their angles.
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->Caption = caption;
    c->Category = msg::commandCategory();
    return c;
}

}  // namespace

TDSAGroup::TDSAGroup() = default;
void TDSAGroup::UpdateTarget(TDrawSite& target) {
    // Only UpdateTarget and ExecuteTarget are overridden, so Enabled depends on CanGroup alone.
    Enabled = CanGroup(target);
}
void TDSAGroup::ExecuteTarget(TDrawSite& target) {
    GroupSelection(target);
}

TDSAUngroup::TDSAUngroup() = default;
void TDSAUngroup::UpdateTarget(TDrawSite& target) {
    Enabled = CanUngroup(target);
}
void TDSAUngroup::ExecuteTarget(TDrawSite& target) {
    UngroupSelection(target);
}

TEditCommandSet::TEditCommandSet() {
    auto cut = command<TDSAQueryCut>(msg::captionCut());
    cut->ShortCut = QKeySequence(Qt::CTRL | Qt::Key_X);
    cut->ActionString = msg::stepCut();
    // Cut and clear share the same fixed-photo query.
    cut->OnQuery = FixedPhotoQuery;
    Add("cut", std::move(cut));
    auto copy = command<TDSACopy>(msg::captionCopy());
    copy->ShortCut = QKeySequence(Qt::CTRL | Qt::Key_C);
    Add("copy", std::move(copy));
    auto paste = command<TDSAPaste>(msg::captionPaste());
    paste->ShortCut = QKeySequence(Qt::CTRL | Qt::Key_V);
    paste->ActionString = msg::stepPaste();
    Add("paste", std::move(paste));
    auto clear = command<TDSAQueryClear>(msg::captionClear());
    clear->ShortCut = QKeySequence(Qt::Key_Delete);
    clear->ActionString = msg::stepClear();
    clear->OnQuery = FixedPhotoQuery;
    Add("clear", std::move(clear));
    auto all = command<TDSASelectAll>(msg::captionSelectAll());
    all->ShortCut = QKeySequence(Qt::CTRL | Qt::Key_A);
    Add("select-all", std::move(all));
    auto front = command<TDSABringToFront>(msg::captionToFront());
    front->ShortCut = QKeySequence(Qt::CTRL | Qt::Key_F);
    front->ActionString = msg::stepToFront();
    front->Hint = msg::hintToFront();
    Add("front", std::move(front));
    auto back = command<TDSASendToBack>(msg::captionToBack());
    back->ShortCut = QKeySequence(Qt::CTRL | Qt::Key_B);
    back->ActionString = msg::stepToBack();
    back->Hint = msg::hintToBack();
    Add("back", std::move(back));
    auto lock = command<TDSALock>(msg::captionLock());
    lock->ActionString = msg::stepLock();
    Add("lock", std::move(lock));
    auto unlock = command<TDSAUnlock>(msg::captionUnlock());
    unlock->ActionString = msg::stepUnlock();
    Add("unlock", std::move(unlock));
    // Builds a second lock and unlock pair that acts only on TLOAlbumPhoto objects, named
    // separately and recorded under the settings step name.
    for (bool fix : {true, false}) {
        std::unique_ptr<TDSALock> photo;
        if (fix)
            photo = command<TDSALock>(msg::captionLock());
        else
            photo = command<TDSAUnlock>(msg::captionUnlock());
        photo->TargetClassName = QStringLiteral("TLOAlbumPhoto");
        photo->TargetClassOnly = true;
        photo->ActionString = msg::stepSettings();
        Add(fix ? "photo-lock" : "photo-unlock", std::move(photo));
    }
    auto undo = command<TDSAUndo>(msg::undoPlain());
    undo->ShortCut = QKeySequence(Qt::CTRL | Qt::Key_Z);
    Add("undo", std::move(undo));
    auto redo = command<TDSARedo>(msg::redoPlain());
    redo->ShortCut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    Add("redo", std::move(redo));
    auto doPrint = command<TDSADoPrint>(msg::captionDoPrint());
    doPrint->ActionString = msg::stepSettings();
    Add("print", std::move(doPrint));
    auto dontPrint = command<TDSADontPrint>(msg::captionDontPrint());
    dontPrint->ActionString = msg::stepSettings();
    Add("dont-print", std::move(dontPrint));
    auto property = command<TDSAEditProperty>(msg::captionProperty());
    property->ActionString = msg::stepSettings();
    Add("property", std::move(property));
    auto vert = command<TDSAVertText>(msg::captionVertText());
    vert->ActionString = msg::stepSettings();
    Add("vert", std::move(vert));
    auto horz = command<TDSAHorzText>(msg::captionHorzText());
    horz->ActionString = msg::stepSettings();
    Add("horz", std::move(horz));
    const std::pair<const char*, int> turns[] = {{"rot90", 90}, {"rot180", 180}, {"rot270", 270}};
    // Names, angles and captions are matched by index: rot90 goes with captionRight90 and rot270
    // with captionLeft90. The loop bound of 3 must match the array lengths.
    const QString turnCaptions[] = {msg::captionRight90(), msg::caption180(), msg::captionLeft90()};
    for (int i = 0; i < 3; ++i) {
        auto turn = command<TDSAOffsetAngle>(turnCaptions[i], turns[i].second);
        turn->ActionString = msg::stepSettings();
        Add(turns[i].first, std::move(turn));
    }
    const std::pair<const char*, int> photoTurns[] = {{"photo-auto", -1},
                                                      {"photo-0", 0},
                                                      {"photo-90", 90},
                                                      {"photo-180", 180},
                                                      {"photo-270", 270}};
    // These arrays are also matched by index, with photo-auto passing -1 as its angle. The loop
    // bound of 5 must match.
    const QString photoCaptions[] = {msg::captionPhotoAuto(), msg::captionPhotoNone(),
                                     msg::captionPhotoRight90(), msg::captionPhoto180(),
                                     msg::captionPhotoLeft90()};
    for (int i = 0; i < 5; ++i) {
        auto turn = command<TDSAPhotoRotate>(photoCaptions[i], photoTurns[i].second);
        turn->ActionString = msg::stepSettings();
        Add(photoTurns[i].first, std::move(turn));
    }
    // No step name is set here; GroupSelection and UngroupSelection record their own history step.
    Add("group", command<TDSAGroup>(msg::captionGroup()));
    Add("ungroup", command<TDSAUngroup>(msg::captionUngroup()));
}

void TEditCommandSet::Add(const QString& name, std::unique_ptr<TDrawSiteActionBase> command) {
    // The category is filled in only when empty, so commands built without the helper still get
    // one.
    if (command->Category.isEmpty()) command->Category = msg::commandCategory();
    // Duplicate names are not rejected; Find returns the one added first.
    entries_.push_back({name, std::move(command)});
}

// Searches linearly and returns null for an unknown name.
TDrawSiteActionBase* TEditCommandSet::Find(const QString& name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return e.command.get();
    return nullptr;
}

void TEditCommandSet::Update(TDrawSite* site, TTextCommandTarget* text) {
    for (const Entry& e : entries_) {
        TDrawSiteActionBase& c = *e.command;
        // The site takes precedence and the text control is ignored when both are given. With only
        // a text control, copy gets UpdateText while front gets UpdateNone and is disabled.
        if (site)
            c.UpdateTarget(*site);
        else if (text && c.HandlesText())
            c.UpdateText(*text);
        else
            c.UpdateNone();
    }
}

bool TEditCommandSet::Execute(TDrawSiteActionBase& command, TDrawSite* site,
                              TTextCommandTarget* text) {
    if (site) {
        // Enabled is recomputed just before running, because state may have changed since the last
        // idle Update. The method returns true only when the command actually ran.
        command.UpdateTarget(*site);
        if (!command.Enabled) return false;
        command.ExecuteTarget(*site);
        return true;
    }
    if (text && command.HandlesText()) {
        command.UpdateText(*text);
        if (!command.Enabled) return false;
        command.ExecuteText(*text);
        return true;
    }
    // With neither target, nothing runs and Enabled is left as it was.
    return false;
}
