/*
 * Checks ExpandComponentTexts, which walks a component and every component it owns, nested to any
 * depth, and expands macro references in the stored string properties and string-list items. It
 * expands with the frame's macros. TCaptioned declares one stored string, one string that is never
 * stored and one persistent string list. A property that is not stored is left alone, and a
 * reference to an undefined macro leaves its text unchanged instead of failing.
 */
#include "FrameFixture.h"
#include "app/frame/ExpandTexts.h"
#include "document/Strings.h"
#include "document/stream/Component.h"
#include "document/stream/PropertyBuilder.h"

namespace {

class TCaptioned : public TComponent {
    VELLUMO_PERSISTENT(TCaptioned, TComponent)
public:
    using TComponent::TComponent;
    static void DeclareProperties(PropertyBuilder<TCaptioned>& p) {
        p.string("Caption", &TCaptioned::caption, &TCaptioned::caption);
        p.string("Hidden", &TCaptioned::hidden, &TCaptioned::hidden)
            .storedIf([](const TCaptioned&) { return false; });
        p.persistent("Lines", &TCaptioned::Lines);
    }
    // Returns a modifiable list from a const getter, which is why the member is mutable. This lets
    // the expansion rewrite the list items in place.
    TStringList* Lines() const { return &lines; }
    QString caption, hidden;
    mutable TStringList lines;
};
VELLUMO_DEFINE_PERSISTENT(TCaptioned)

using ExpandTexts = FrameTest;

TEST_F(ExpandTexts, OwnedComponentsNestedListsAndBadMacros) {
    auto f = makeFrame();
    TCaptioned form;
    form.caption = "$(AppName)の終了(&X)";
    form.hidden = "$(AppName)";
    form.lines.Add("$(AppName) 1");
    form.lines.Add("plain");
    auto* button = new TCaptioned(&form);  // owned by the form
    button->caption = "$(Undefined) stays";
    // The label is owned by the button, which is owned by the form, so the expansion has to
    // descend two levels to reach it.
    auto* label = new TCaptioned(button);
    label->caption = "$(VerID)";
    ExpandComponentTexts(*f, form);
    EXPECT_EQ(form.caption, "Vellumoの終了(&X)");
    EXPECT_EQ(form.hidden, "$(AppName)");  // not stored: left alone
    EXPECT_EQ(form.lines.ToStringList(), QStringList({"Vellumo 1", "plain"}));
    // The undefined macro raises no error here. The whole caption stays as written.
    EXPECT_EQ(button->caption, "$(Undefined) stays");
    EXPECT_EQ(label->caption, "1.0");
}

}  // namespace
