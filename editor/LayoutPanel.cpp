/*
 * Wraps a TfrmLayout behind the ILayoutPanel interface, so the main window reaches the layout form
 * only through it. Each operation forwards to the form, its editor or the editor's site.
 * CreateLayoutPanel is the only way to make one.
 */
#include "editor/LayoutPanel.h"

#include "drawing/DrawSiteWidget.h"
#include "editor/FrmLayout.h"

namespace {

// The layout window as the main window's panel.
class TLayoutPanel : public ILayoutPanel {
public:
    TLayoutPanel(TLabelData& data, IModeHost& host, QWidget* parent)
        : form_(new TfrmLayout(data, &host, parent)) {}
    // The panel owns the form and deletes it with itself.
    ~TLayoutPanel() override { delete form_; }

    QWidget* Widget() override { return form_; }
    QList<QMenu*> Menus() override { return form_->Menus(); }
    QList<QAction*> ViewActions() override { return form_->ViewActions(); }
    // Closing the editor comes first; the answer is then always true, so this panel never refuses
    // to go.
    bool CanClosePanel() override {
        form_->Editor().Close();
        return true;
    }
    void ShowDocument(TLabelData& document) override { form_->ShowDocument(document); }
    bool HoldsEdits() const override { return form_->Editor().Site().Modified(); }
    void SetHoldsEdits(bool edits) override { form_->Editor().Site().SetModified(edits); }
    void StoreFace() override { form_->Editor().StoreFaceIfChanged(); }
    void StoreLaidOutFrames() override { form_->Editor().StoreLaidOutFrames(); }
    // The order matters: the widget takes the screen's pixel ratio first, the site rescales to it,
    // and the idle pass then brings the form up to date.
    void Refresh() override {
        form_->SiteWidget().UpdatePixelRatio();
        form_->Editor().Site().Rescale();
        form_->IdlePass();
    }
    bool TakeDroppedFiles(const QStringList& files) override {
        return form_->Editor().TakeDroppedFiles(files);
    }

private:
    TfrmLayout* form_;
};

}  // namespace

std::unique_ptr<ILayoutPanel> CreateLayoutPanel(TLabelData& document, IModeHost& host,
                                                QWidget* parent) {
    return std::make_unique<TLayoutPanel>(document, host, parent);
}
