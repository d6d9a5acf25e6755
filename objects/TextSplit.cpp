/*
 * Splits a text object of several lines into one new text per line. SplitStrips divides a
 * rectangle into equal strips. SplitText centres the original's rectangle on the site, copies the
 * original's styling into a new wizard text for each line, and inserts each piece with its own add
 * action. MakeSplitTextCommand wraps this as a site command: it first drops every target that is
 * not a text of two or more lines, then splits each remaining one.
 */
#include "objects/TextSplit.h"

#include "drawing/ActionList.h"
#include "drawing/DrawSite.h"
#include "drawing/DrawSiteActions.h"
#include "drawing/Messages.h"
#include "objects/LOCreator.h"
#include "objects/LOText.h"
#include "objects/LOWizardText.h"
#include "objects/SimpleText.h"

#include <algorithm>

std::vector<TRect> SplitStrips(const TRect& rect, int count, bool vertical) {
    std::vector<TRect> strips;
    if (count <= 0) return strips;
    const int64_t side =
        vertical ? int64_t(rect.Right) - rect.Left : int64_t(rect.Bottom) - rect.Top;
    // Example: a height of 100 and count 3 give strips of 33 at offsets 0, 33 and 66, leaving the
    // last unit uncovered. A reversed or too-small rectangle gives strips 1 unit thick.
    const int strip = int(std::max<int64_t>(1, side / count));
    for (int i = 0; i < count; ++i) {
        if (vertical) {
            // Strip i spans right - strip to right, with right = rect.Right - i * strip. The clamp
            // keeps both ends within int.
            const int right = int(std::clamp<int64_t>(int64_t(rect.Right) - int64_t(i) * strip,
                                                      INT32_MIN + strip, INT32_MAX));
            strips.push_back({right - strip, rect.Top, right, rect.Bottom});
        } else {
            const int top = int(std::clamp<int64_t>(int64_t(rect.Top) + int64_t(i) * strip,
                                                    INT32_MIN, INT32_MAX - strip));
            strips.push_back({rect.Left, top, rect.Right, top + strip});
        }
    }
    return strips;
}

void SplitText(TLOText& text, TDrawSite& site) {
    const QStringList lines = text.Text()->ToStringList();
    if (lines.size() < 2) return;
    TRect r = text.LogBounds();
    // Moves the rectangle's centre onto the site's centre. For example, a site 1000 wide and Left
    // 100, Right 300 give dx = 500 - 200 = 300.
    const int dx = site.LogWidth() / 2 - int((int64_t(r.Left) + r.Right) / 2);
    const int dy = site.LogHeight() / 2 - int((int64_t(r.Top) + r.Bottom) / 2);
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    const bool vertical = text.Vertical();
    const std::vector<TRect> strips = SplitStrips(r, int(lines.size()), vertical);
    // Clears the selection so that only the new pieces end up selected.
    site.SelectAll(false);
    for (int i = 0; i < lines.size(); ++i) {
        auto piece = std::make_unique<TLOWizardText>();
        piece->SetVertical(vertical);
        piece->SetOutline(text.Outline());
        piece->SetOutlineColor(*text.OutlineColor());
        piece->SetOutLineWidth(text.OutLineWidth());
        piece->SetShadowOffsetX(text.ShadowOffsetX());
        piece->SetShadowOffsetY(text.ShadowOffsetY());
        piece->SetShadowColor(*text.ShadowColor());
        piece->SetHanToZen(text.HanToZen());
        piece->SetNumToKnj(text.NumToKnj());
        piece->SetMinusExc(text.MinusExc());
        piece->SetBulge(text.Bulge());
        piece->SetLines({lines[i]});
        piece->SetLogBounds(strips[size_t(i)]);
        // The hook runs before insertion. The cursor is set after it, so it overrides any cursor
        // the hook sets.
        if (auto& hook = TLOCreator::NewObjectHook()) hook(*piece);
        piece->SetCursor(Qt::PointingHandCursor);
        TDrawObject* o = site.InsertObject(std::move(piece));
        TActionList::Instance().Add(std::make_unique<TDOAddAction>(*o));
        o->SetSelected(true);
    }
}

std::unique_ptr<TDrawSiteAction> MakeSplitTextCommand() {
    auto cmd = std::make_unique<TDrawSiteAction>();
    cmd->Caption = msg::captionSplitText();
    cmd->TargetClassName = QStringLiteral("TLOText");
    cmd->ActionString = msg::stepSplitText();
    cmd->OnMakeList = [](TDrawSiteAction* self) {
        TDOList& list = self->List();
        // Walks backwards so that deleting an entry does not shift entries not yet visited.
        for (int i = list.Count() - 1; i >= 0; --i) {
            const auto* t = dynamic_cast<const TLOText*>(list[i]);
            if (!t || t->Text()->Count() < 2) list.Delete(i);
        }
    };
    cmd->OnEachObject = [](TDrawSiteAction* self, TDrawObject& o) {
        if (auto* t = dynamic_cast<TLOText*>(&o)) SplitText(*t, *self->Site());
    };
    return cmd;
}
