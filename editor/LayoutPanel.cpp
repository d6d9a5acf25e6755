#include "editor/LayoutPanel.h"

#include <QLabel>

namespace {

// Stands in for the layout window until it is built: shows nothing but a caption.
class TPlainLayoutPanel : public ILayoutPanel {
public:
    explicit TPlainLayoutPanel(QWidget* parent) : label_(new QLabel(parent)) {
        label_->setAlignment(Qt::AlignCenter);
    }
    ~TPlainLayoutPanel() override { delete label_; }

    QWidget* Widget() override { return label_; }
    QList<QMenu*> Menus() override { return {}; }
    bool CanClosePanel() override { return true; }
    void ShowDocument(TLabelData&) override {}
    bool HoldsEdits() const override { return edits_; }
    void SetHoldsEdits(bool edits) override { edits_ = edits; }
    void StoreFace() override { edits_ = false; }
    void Refresh() override {}
    bool TakeDroppedFiles(const QStringList&) override { return false; }

private:
    QLabel* label_;
    bool edits_ = false;
};

}  // namespace

std::unique_ptr<ILayoutPanel> CreateLayoutPanel(TLabelData&, IModeHost&, QWidget* parent) {
    return std::make_unique<TPlainLayoutPanel>(parent);
}
