/*
 * Builds the paper selection panel and wires its widgets to a TPaperSelectLogic, which holds every
 * list and choice while the widgets only display them. Each user action is forwarded to the logic,
 * followed by one of three chained redraws: showLists refills the groups and photo sizes and then
 * runs showLayouts, which refills the layout tree and then runs showChoice, which redraws the
 * preview, the details and the buttons. The filling_ flag mutes signal handlers while the code
 * sets current rows itself, so a redraw never feeds back into the logic. Calls that can raise go
 * through guarded, which passes the exception to the current application frame.
 */
#include "editor/PaperSelectPanel.h"

#include "album/LabelData.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ModeHost.h"
#include "editor/PaperSelectLogic.h"
#include "editor/PaperSelectMessages.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/Format.h"
#include "printing/Printer.h"
#include "printing/PrinterConfiguration.h"
#include "printing/PrinterUtil.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

namespace {

// Side length in pixels of each group picture. It is also used as the icon size of the group list.
constexpr int kPictureSize = 48;

// The group picture, or a small neutral square where there is none.
QIcon groupIcon(const QString& group, const TContentLocator& pictures) {
    const QString name = GroupPictureName(group);
    // A picture is looked up only when the group has a picture name and a locator is set. An empty
    // path or a failed load falls through to the square below.
    if (!name.isEmpty() && pictures) {
        // For example, "A4定形" is drawn with "A4", so the locator is asked for
        // Data\PaperGroup\A4.png.
        const QString file =
            pictures(QStringLiteral("Data\\PaperGroup\\") + name + QStringLiteral(".png"));
        QPixmap picture;
        if (!file.isEmpty() && picture.load(file))
            return QIcon(picture.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
    }
    QPixmap square(kPictureSize, kPictureSize);
    square.fill(Qt::transparent);
    QPainter p(&square);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(QColor(0xD8, 0xD8, 0xD8));
    // With kPictureSize 48 the square starts at 48/2-8 = 16 on both axes, so it sits in the middle
    // of the transparent 48×48 pixmap.
    p.drawRect(kPictureSize / 2 - 8, kPictureSize / 2 - 8, 15, 15);
    return QIcon(square);
}

// The paper preview: redrawn when the paper, its design or the widget's size changes.
class TPaperPreview : public QWidget {
public:
    explicit TPaperPreview(QWidget* parent) : QWidget(parent) {
        setMinimumSize(220, 220);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // Keeps its own Clone of the paper rather than the logic's pointer. It empties the cached
    // picture so that the next paint renders it anew.
    void Show(const TPaperInfo* paper, std::unique_ptr<TImagePaperInfo> design, bool mirrored) {
        paper_ = paper ? paper->Clone() : nullptr;
        design_ = std::move(design);
        mirrored_ = mirrored;
        picture_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        if (!paper_) return;
        const QSize area = size() - QSize(16, 16);
        // Rendering runs only when nothing is cached or the widget has been resized. The area
        // leaves an 8-pixel margin on every side, so a 300×260 widget renders 284×244 and draws it
        // at 8,8.
        if (picture_.isNull() || pictureFor_ != area) {
            picture_ = RenderPaperPreview(*paper_, design_.get(), mirrored_, area);
            pictureFor_ = area;
        }
        p.drawImage(8, 8, picture_);
    }

private:
    std::unique_ptr<TPaperInfo> paper_;
    std::unique_ptr<TImagePaperInfo> design_;
    bool mirrored_ = false;
    QImage picture_;
    QSize pictureFor_;
};

class TfrmPaperSelect : public QWidget, public IPaperSelectPanel {
public:
    // The document is reached through a function, and each call fetches it. The logic's printer
    // query reads the current printer configuration each time a refresh carries psPrinter.
    TfrmPaperSelect(TPapersV2* catalogue, std::function<TLabelData&()> document, IModeHost& host,
                    TContentLocator pictures, QWidget* parent)
        : QWidget(parent),
          logic_(catalogue, [] { return currentPrinterAnswers(); }),
          document_(std::move(document)),
          host_(host),
          pictures_(std::move(pictures)) {
        setObjectName(QStringLiteral("frmPaperSelect"));
        build();
        // The first fill asks the printer and rebuilds all three lists before anything is shown.
        guarded([this] { logic_.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts); });
        showLists();
    }

    QWidget* Widget() override { return this; }
    TPaperSelectLogic& Logic() override { return logic_; }

    void ShowDocumentPaper() override {
        guarded([this] {
            // The printer list and the printer's answers are refreshed before the document's paper
            // is taken, so that paper is judged against the printer now in use.
            fillPrinters();
            logic_.Refresh(psPrinter | psGroups | psPhotoSizes);
            logic_.ShowDocumentPaper(document_());
        });
        showLists();
    }
    void CatalogueChanged() override {
        guarded([this] {
            // Entries are read again before the lists are rebuilt, because the lists are built
            // from the entries. The printer is not asked again here.
            logic_.RebuildEntries();
            logic_.Refresh(psGroups | psPhotoSizes | psLayouts);
        });
        showLists();
    }
    void PrinterChanged() override {
        guarded([this] {
            fillPrinters();
            logic_.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
        });
        showLists();
    }
    bool SelectPaper(const QString& paperName) override {
        // The lists are redrawn even when the name is not found, so the widgets always show the
        // logic's current state.
        const bool found = logic_.SelectPaper(paperName);
        showLists();
        return found;
    }
    bool Next() override {
        bool applied = false;
        guarded([&] {
            // applied is set before the host is told. If PaperApplied or EnterMode then raises,
            // the exception is reported and Next still returns true.
            applied = logic_.Apply(document_());
            if (!applied) return;
            host_.PaperApplied(logic_.SelectedName());
            host_.EnterMode(TMainMode::Layout);
        });
        return applied;
    }

private:
    static TPrinterPaperAnswers currentPrinterAnswers() {
        const auto configuration = CurrentPrinterConfiguration();
        // Without a printer configuration, the answers accept any size from 0 to INT_MAX and allow
        // album media, so the printer filter lets every paper through.
        if (!configuration) {
            TPrinterPaperAnswers all;
            all.range.minimum = {0, 0};
            all.range.maximum = {INT_MAX, INT_MAX};
            all.albumMedia = true;
            return all;
        }
        return PrinterPaperAnswers(*configuration);
    }

    // Only std::exception is caught. When there is no current frame, the exception is dropped
    // without a report.
    void guarded(const std::function<void()>& run) {
        try {
            run();
        } catch (const std::exception& e) {
            if (TAppFrame* frame = TAppFrame::Current()) frame->HandleException(e);
        }
    }

    template <class W>
    W* named(W* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    void build() {
        auto* top = new QVBoxLayout(this);
        auto* caption = new QLabel(msg::paperSelectCaption(), this);
        QFont big = caption->font();
        big.setPointSizeF(big.pointSizeF() * 1.4);
        big.setBold(true);
        caption->setFont(big);
        top->addWidget(caption);

        auto* printerRow = new QHBoxLayout;
        printerRow->addWidget(new QLabel(msg::selectPrinterCaption(), this));
        printers_ = named(new QComboBox(this), "printers");
        printers_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        printerRow->addWidget(printers_);
        printerRow->addStretch();
        top->addLayout(printerRow);

        auto* columns = new QHBoxLayout;
        // Stretch 1 gives the three columns all spare height. Below, the group column is kept
        // between 190 and 260 pixels wide, and the middle and right columns share the rest 3:3.
        top->addLayout(columns, 1);

        // Left: the groups.
        auto* groupBox = new QGroupBox(msg::paperGroupCaption(), this);
        auto* gl = new QVBoxLayout(groupBox);
        groups_ = named(new QListWidget(groupBox), "groups");
        groups_->setIconSize(QSize(kPictureSize, kPictureSize));
        groups_->setSpacing(2);
        gl->addWidget(groups_);
        groupBox->setMinimumWidth(190);
        groupBox->setMaximumWidth(260);
        columns->addWidget(groupBox);

        // Middle: photo size and layouts.
        auto* middle = new QVBoxLayout;
        photoSizes_ = named(new QComboBox(this), "photoSizes");
        middle->addWidget(photoSizes_);
        layouts_ = named(new QTreeWidget(this), "layouts");
        layouts_->setColumnCount(2);
        layouts_->setHeaderLabels({msg::layoutNameColumn(), msg::photoSizeColumn()});
        layouts_->setRootIsDecorated(false);
        layouts_->setUniformRowHeights(true);
        layouts_->header()->setSectionsClickable(true);
        layouts_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        layouts_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        layouts_->header()->setStretchLastSection(false);
        middle->addWidget(layouts_, 1);
        auto* maintenance = new QHBoxLayout;
        newPaper_ = named(new QPushButton(msg::newPaperButton(), this), "newPaper");
        editPaper_ = named(new QPushButton(msg::editPaperButton(), this), "editPaper");
        deletePaper_ = named(new QPushButton(msg::deletePaperButton(), this), "deletePaper");
        maintenance->addWidget(newPaper_);
        maintenance->addWidget(editPaper_);
        maintenance->addWidget(deletePaper_);
        maintenance->addStretch();
        middle->addLayout(maintenance);
        columns->addLayout(middle, 3);

        // Right: preview, details and choices.
        auto* right = new QVBoxLayout;
        sizeLabel_ = named(new QLabel(this), "sizeLabel");
        right->addWidget(sizeLabel_);
        preview_ = named(new TPaperPreview(this), "preview");
        right->addWidget(preview_, 1);
        auto* detailsBox = new QGroupBox(msg::detailsCaption(), this);
        auto* dl = new QVBoxLayout(detailsBox);
        details_ = named(new QLabel(detailsBox), "details");
        details_->setWordWrap(true);
        details_->setMinimumHeight(details_->fontMetrics().lineSpacing() * 3);
        dl->addWidget(details_);
        right->addWidget(detailsBox);

        auto* orientationBox = new QGroupBox(msg::paperOrientationCaption(), this);
        auto* ol = new QHBoxLayout(orientationBox);
        landscape_ = named(new QRadioButton(msg::landscapeChoice(), orientationBox), "landscape");
        portrait_ = named(new QRadioButton(msg::portraitChoice(), orientationBox), "portrait");
        ol->addWidget(landscape_);
        ol->addWidget(portrait_);
        ol->addStretch();
        right->addWidget(orientationBox);

        auto* reversalBox = new QGroupBox(msg::reversalCaption(), this);
        auto* rl = new QHBoxLayout(reversalBox);
        // Each button's id is its TFaceSides value, so idClicked and button() convert straight
        // between buttons and reversal values.
        reversal_ = new QButtonGroup(this);
        const std::pair<TFaceSides, QString> choices[] = {{fsFront, msg::reversalNone()},
                                                          {fsBoth, msg::reversalEvenPages()},
                                                          {fsBack, msg::reversalAll()}};
        for (const auto& [side, text] : choices) {
            auto* b = new QRadioButton(text, reversalBox);
            b->setObjectName(QStringLiteral("reversal%1").arg(int(side)));
            reversal_->addButton(b, int(side));
            rl->addWidget(b);
        }
        rl->addStretch();
        right->addWidget(reversalBox);

        auto* bottom = new QHBoxLayout;
        makeDefault_ = named(new QCheckBox(msg::makeDefaultPaper(), this), "makeDefault");
        bottom->addWidget(makeDefault_);
        bottom->addStretch();
        next_ = named(new QPushButton(msg::nextButton(), this), "next");
        next_->setMinimumWidth(120);
        next_->setDefault(true);
        bottom->addWidget(next_);
        right->addLayout(bottom);
        // A layout has no minimum width of its own, so the right column is placed in a holder
        // widget that can be given one.
        auto* rightHolder = new QWidget(this);
        rightHolder->setLayout(right);
        rightHolder->setMinimumWidth(320);
        columns->addWidget(rightHolder, 3);

        connectAll();
    }

    void connectAll() {
        // activated fires only on a user choice, so the refills in fillPrinters do not switch the
        // printer. The printer is set from its name, driver and port, then all lists are rebuilt.
        connect(printers_, &QComboBox::activated, this, [this](int i) {
            const QString name = printers_->itemText(i);
            guarded([&] {
                Printer().SetPrinter(name, GetDriverName(name), GetPortName(name), {});
                logic_.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
            });
            showLists();
        });
        connect(groups_, &QListWidget::currentRowChanged, this, [this](int row) {
            // clear and setCurrentRow in showLists emit this signal too. filling_ skips those
            // calls, and the check on row skips the -1 sent while the list is empty.
            if (filling_ || row < 0) return;
            logic_.ChooseGroup(row);
            showLists();
        });
        // activated fires only on a user choice, so setCurrentIndex in showLists does not call
        // back here.
        connect(photoSizes_, &QComboBox::activated, this, [this](int i) {
            logic_.ChoosePhotoSize(i);
            showLists();
        });
        connect(layouts_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            if (filling_ || !item) return;
            // The tree rows are added in the order of logic_.Layouts(), so a tree row index is the
            // logic's layout row. Only showChoice runs, because the lists themselves do not
            // change.
            logic_.SelectLayout(layouts_->indexOfTopLevelItem(item));
            showChoice();
        });
        connect(layouts_, &QTreeWidget::itemDoubleClicked, this, [this] { Next(); });
        connect(layouts_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
            // The section index is cast directly, which relies on the column order set in build: 0
            // is the layout name and 1 is the photo size.
            logic_.ClickColumn(TLayoutColumn(column));
            showLayouts();
        });
        // Only landscape is connected. The two radio buttons share a parent and exclude each
        // other, so choosing portrait switches landscape off and this handler receives false.
        connect(landscape_, &QRadioButton::toggled, this, [this](bool on) {
            if (filling_) return;
            logic_.SetLandscape(on);
            showChoice();
        });
        // idClicked comes only from clicks, so setChecked in showChoice does not call back here.
        connect(reversal_, &QButtonGroup::idClicked, this, [this](int id) {
            logic_.SetReversal(TFaceSides(id));
            showChoice();
        });
        connect(makeDefault_, &QCheckBox::toggled, this,
                [this](bool on) { logic_.MakeDefault = on; });
        connect(next_, &QPushButton::clicked, this, [this] { Next(); });
        connect(newPaper_, &QPushButton::clicked, this, [this] {
            // Both handlers are optional. Whatever they return is taken as the name of the paper
            // to select, and an empty result means nothing to show.
            if (OnNewPaper) edited(OnNewPaper(logic_.SelectedName()));
        });
        connect(editPaper_, &QPushButton::clicked, this, [this] {
            if (OnEditPaper) edited(OnEditPaper(logic_.SelectedName()));
        });
        connect(deletePaper_, &QPushButton::clicked, this, [this] { deleteChosen(); });
    }

    void edited(const QString& stored) {
        if (stored.isEmpty()) return;
        guarded([&] {
            // The stored paper may be new or renamed, so the entries are read again before it is
            // selected. SelectPaper also redraws the lists.
            logic_.RebuildEntries();
            logic_.Refresh(psGroups | psPhotoSizes | psLayouts);
        });
        SelectPaper(stored);
    }

    void deleteChosen() {
        const TPaperEntry* e = logic_.SelectedEntry();
        if (!e || !logic_.CanDelete()) return;
        // The layout name is filled into the question. Any answer other than Yes leaves the
        // catalogue unchanged.
        if (AppMessageBox(platform::format(msg::deletePaperQuestion(), e->Name), {mbYes, mbNo}, 1,
                          1) != mbYes)
            return;
        guarded([this] { logic_.DeleteSelected(); });
        showLists();
    }

    void fillPrinters() {
        QStringList names;
        ListUsablePrinters(names);
        names.sort();
        QString current;
        Printer().GetPrinter(&current, nullptr, nullptr, nullptr);
        // Signals are blocked while the list is refilled. If the current printer is not among the
        // usable ones, indexOf gives -1 and the box shows no current row.
        const QSignalBlocker block(printers_);
        printers_->clear();
        printers_->addItems(names);
        printers_->setCurrentIndex(int(names.indexOf(current)));
    }

    void showLists() {
        // filling_ covers the clears and the setCurrentRow calls, so the row signals they emit do
        // not reach ChooseGroup. A GroupIndex of -1 leaves no group current.
        filling_ = true;
        groups_->clear();
        for (const QString& g : logic_.Groups())
            groups_->addItem(new QListWidgetItem(groupIcon(g, pictures_), g));
        groups_->setCurrentRow(logic_.GroupIndex());
        photoSizes_->clear();
        photoSizes_->addItems(logic_.PhotoSizes());
        photoSizes_->setCurrentIndex(logic_.PhotoSizeIndex());
        filling_ = false;
        showLayouts();
    }

    void showLayouts() {
        filling_ = true;
        layouts_->clear();
        QList<QTreeWidgetItem*> items;
        for (const int i : logic_.Layouts()) {
            const TPaperEntry& e = logic_.Entries()[size_t(i)];
            items << new QTreeWidgetItem(QStringList{e.Name, e.PhotoSize});
        }
        layouts_->addTopLevelItems(items);
        // topLevelItem returns null for a LayoutRow of -1, so no row is made current when no
        // layout is selected.
        if (QTreeWidgetItem* item = layouts_->topLevelItem(logic_.LayoutRow())) {
            layouts_->setCurrentItem(item);
            layouts_->scrollToItem(item);
        }
        filling_ = false;
        showChoice();
    }

    void showChoice() {
        filling_ = true;
        const TPaperInfo* paper = logic_.Paper();
        std::unique_ptr<TImagePaperInfo> design;
        // The image extra of the paper is loaded from the catalogue for the preview. Only a
        // TImagePaperInfo is kept: release hands ownership over to design, and any other kind of
        // extra is freed when extra goes out of scope.
        if (paper && logic_.Catalogue()) {
            auto extra =
                logic_.Catalogue()->LoadPaperExtra(TPapersV2::PaperImages, paper->PaperName());
            if (auto* image = dynamic_cast<TImagePaperInfo*>(extra.get())) {
                extra.release();
                design.reset(image);
            }
        }
        preview_->Show(paper, std::move(design), logic_.PreviewMirrored());
        sizeLabel_->setText(logic_.SizeLabel());
        details_->setText(logic_.Details().join(u'\n'));
        (logic_.Landscape() ? landscape_ : portrait_)->setChecked(true);
        for (const TFaceSides side : {fsFront, fsBoth, fsBack}) {
            QAbstractButton* b = reversal_->button(int(side));
            // Every reversal button is disabled while no paper is chosen. The checked button
            // follows EffectiveReversal rather than Reversal, so when no choice is enabled,
            // fsFront's button shows as checked.
            b->setEnabled(paper && logic_.ReversalEnabled(side));
        }
        if (QAbstractButton* b = reversal_->button(int(logic_.EffectiveReversal())))
            b->setChecked(true);
        landscape_->setEnabled(paper != nullptr);
        portrait_->setEnabled(paper != nullptr);
        next_->setEnabled(paper != nullptr);
        // New requires a handler and a selected entry, and Edit requires a handler and CanEdit.
        // Delete has no handler and depends only on CanDelete.
        newPaper_->setEnabled(OnNewPaper && logic_.CanAdd());
        editPaper_->setEnabled(OnEditPaper && logic_.CanEdit());
        deletePaper_->setEnabled(logic_.CanDelete());
        filling_ = false;
    }

    TPaperSelectLogic logic_;
    std::function<TLabelData&()> document_;
    IModeHost& host_;
    TContentLocator pictures_;
    bool filling_ = false;
    QComboBox* printers_ = nullptr;
    QListWidget* groups_ = nullptr;
    QComboBox* photoSizes_ = nullptr;
    QTreeWidget* layouts_ = nullptr;
    QPushButton* newPaper_ = nullptr;
    QPushButton* editPaper_ = nullptr;
    QPushButton* deletePaper_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    TPaperPreview* preview_ = nullptr;
    QLabel* details_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QButtonGroup* reversal_ = nullptr;
    QCheckBox* makeDefault_ = nullptr;
    QPushButton* next_ = nullptr;
};

}  // namespace

// The concrete panel class stays in the anonymous namespace. Outside this file it is reached only
// through this factory, as an IPaperSelectPanel.
std::unique_ptr<IPaperSelectPanel> CreatePaperSelectPanel(TPapersV2* catalogue,
                                                          std::function<TLabelData&()> document,
                                                          IModeHost& host, TContentLocator pictures,
                                                          QWidget* parent) {
    return std::make_unique<TfrmPaperSelect>(catalogue, std::move(document), host,
                                             std::move(pictures), parent);
}
