/*
 * Shows a source pack's images as a thumbnail list (or its files as a sortable detail list) and
 * fills the thumbnails either at once or through a background loader. Pictures reach the icon view
 * through the display pack: its count and image handlers, set in the constructor, ask the source
 * pack or the loader, and TBrowserModel reads the display pack whenever the view paints a row. In
 * background mode the placeholder is shown first; IdleStep later takes one loaded result, fits it
 * to the cell, stores it in the display pack and refreshes that row. A new source, cell size or
 * caption list resets the model to the display pack's current count. Detail items carry their
 * image index, so clicks and selection queries report image indexes in both views.
 */
#include "library/ImageBrowserFrame.h"

#include "imaging/pack/Thumbnail.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/SafetyBitmap.h"
#include "library/Messages.h"
#include "platform/IntMath.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// A list model whose only state is a row count and the captions; pictures are read from the
// frame's display pack each time the view asks, so refresh(row) is how a newly loaded image
// reaches the screen.
class TBrowserModel : public QAbstractListModel {
public:
    explicit TBrowserModel(TfrmImageBrowser& frame) : frame_(frame) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : count_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= count_) return {};
        switch (role) {
            case Qt::DisplayRole:
                return caption(index.row());
            case Qt::DecorationRole: {
                TPictureEx picture;
                frame_.DisplayPack().SafeGetImage(picture, index.row());
                // An empty picture gives no decoration, so the row shows only its caption.
                return picture.Empty() ? QVariant() : QVariant(picture.Graphic()->ToImage());
            }
            case Qt::SizeHintRole: {
                // The picture, then a caption line in the list's font (which the print
                // panel enlarges with its cells).
                const QListView* view = frame_.IconView();
                const int caption = view->fontMetrics().height();
                // For a 150-pixel cell the icon is 138 pixels high (150 - 12); with a 16-pixel
                // font line the hint is 150 by 160.
                return QSize(frame_.CellSize(), view->iconSize().height() + caption + 6);
            }
            default:
                return {};
        }
    }
    QString caption(int row) const {
        // Rows beyond the captions list are numbered from 1, so row 0 reads "No.1"; the text is
        // then shortened to the cell width.
        const QString text =
            row < captions_.size() ? captions_.at(row) : QStringLiteral("No.%1").arg(row + 1);
        return frame_.ShortCaption(text, frame_.CellSize());
    }
    void reset(int count, const QStringList& captions) {
        // Count and captions change inside one reset, so the view never sees rows that disagree
        // with them.
        beginResetModel();
        count_ = count;
        captions_ = captions;
        endResetModel();
    }
    void refresh(int row) {
        // Rows outside the current count are ignored.
        if (row >= 0 && row < count_) emit dataChanged(index(row), index(row));
    }

private:
    TfrmImageBrowser& frame_;
    int count_ = 0;
    QStringList captions_;
};

namespace {

// Detail rows sort by their texts without regard to case, in the system's locale.
class DetailItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        // Compares the texts of the tree's sort column (column 0 outside a tree), case-folded and
        // in locale order.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::localeAwareCompare(text(column).toCaseFolded(),
                                           other.text(column).toCaseFolded()) < 0;
    }
};

}  // namespace

TfrmImageBrowser::TfrmImageBrowser(QWidget* parent) : QWidget(parent) {
    display_.OnGetCount = [this](TImagePack*, int& count) {
        // With no source pack the list has no rows.
        count = source_ ? source_->GetCount() : 0;
    };
    display_.OnGetImage = [this](TImagePack*, TPictureEx& picture, int index) {
        TPictureEx image;
        // In background mode the loader is asked for the index and the cell gets the placeholder
        // now; otherwise the source pack loads the image right here. Either picture is fitted to
        // the cell, and a null result leaves `picture` untouched.
        if (background_) {
            loader_.Request(index);
            AssignPlaceholderPicture(image);
        } else if (source_) {
            source_->SafeGetImage(image, index);
        }
        const QImage cell = fitted(image);
        if (!cell.isNull()) picture.SetGraphic(std::make_unique<TSafetyBitmap>(cell));
    };
    // One listener object is kept, so SetSourcePack can remove it from the old pack and add it to
    // the new one.
    sourceListener_ = std::make_unique<TListener>(
        [this](TPersistent*, const QUuid& aspect) { sourceChanged(aspect); });

    model_ = new TBrowserModel(*this);
    // Parented to the frame, so Qt deletes the model with it.
    model_->setParent(this);
    icons_ = new QListView;
    icons_->setViewMode(QListView::IconMode);
    icons_->setResizeMode(QListView::Adjust);
    // With uniform sizes the view takes every item's size from one size hint, which data()
    // computes from the cell size alone.
    icons_->setUniformItemSizes(true);
    icons_->setMovement(QListView::Static);
    icons_->setSelectionMode(QAbstractItemView::SingleSelection);
    icons_->setModel(model_);
    details_ = new QTreeWidget;
    details_->setRootIsDecorated(false);
    // The columns FillDetails fills: name, size, type and modified time.
    details_->setHeaderLabels(
        {msg::columnName(), msg::columnSize(), msg::columnType(), msg::columnModified()});
    details_->setSortingEnabled(true);
    details_->sortByColumn(-1, Qt::AscendingOrder);
    stack_ = new QStackedWidget;
    stack_->addWidget(icons_);
    stack_->addWidget(details_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    connect(icons_, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (OnClick) OnClick(i.row());
    });
    connect(icons_, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        if (OnDoubleClick) OnDoubleClick(i.row());
    });
    connect(details_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // Column 0 holds the image index under UserRole, so a click reports the same index however
        // the rows are sorted.
        if (OnClick) OnClick(item->data(0, Qt::UserRole).toInt());
    });
    connect(details_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (OnDoubleClick) OnDoubleClick(item->data(0, Qt::UserRole).toInt());
    });

    // The timer does nothing itself: its expiry is an event after which the loop idles.
    keepAlive_ = new QTimer(this);
    keepAlive_->setInterval(250);
    keepAlive_->start();
    // Each idle moment runs IdleStep, which takes at most one loader result.
    idle_ = std::make_unique<TIdleSubscription>([this] { IdleStep(); });
    // A result wakes the event loop at once (an empty queued call), so the next idle
    // moment takes it without waiting for the timer.
    loader_.OnResult = [this] {
        // The queued call runs on the frame's thread whichever thread calls OnResult.
        QMetaObject::invokeMethod(
            this, [] {}, Qt::QueuedConnection);
    };
    // Sets the view's icon and grid sizes and the cache limit, which the member's default value
    // alone does not.
    SetCellSize(150);
}

TfrmImageBrowser::~TfrmImageBrowser() {
    // The idle subscription goes first, so no IdleStep touches the loader while it stops.
    idle_.reset();
    loader_.Stop();
    sourceListener_.reset();
}

void TfrmImageBrowser::SetSourcePack(TImagePack* pack) {
    // Setting the same pack again keeps the queues and the cache.
    if (pack == source_) return;
    // Pending requests are dropped before the pack changes, so no index of the old pack is loaded
    // for the new one; cached thumbnails are cleared for the same reason.
    loader_.ClearQueues();
    if (source_) source_->Notify().RemoveListener(sourceListener_.get());
    source_ = pack;
    loader_.SetPack(pack);
    if (source_) source_->Notify().AddListener(sourceListener_.get());
    display_.ClearAndNotify();
    model_->reset(display_.GetCount(), captions_);
}

void TfrmImageBrowser::sourceChanged(const QUuid& aspect) {
    if (aspect == asImagesChanging) {
        // While images are changing only the queued requests are dropped; once they have changed
        // the cache is cleared and the rows are counted again.
        loader_.ClearQueues();
    } else if (aspect == asImagesChanged) {
        loader_.ClearQueues();
        display_.ClearAndNotify();
        model_->reset(display_.GetCount(), captions_);
    } else if (aspect == asDestroying) {
        // The pack is forgotten without further calls on it, and the list shows no rows.
        loader_.ClearQueues();
        loader_.SetPack(nullptr);
        source_ = nullptr;
        model_->reset(0, captions_);
    }
}

void TfrmImageBrowser::SetCellSize(int size) {
    // A cell must hold a box of at least a few pixels, and the cache limit must not
    // divide by zero or leave the 16-bit range.
    cellSize_ = std::max(size, kMinCellSize);
    // For 150: icons of 148 by 138 and a grid of 158 by 174, leaving room for spacing and the
    // caption.
    icons_->setIconSize({cellSize_ - 2, cellSize_ - 12});
    icons_->setGridSize({cellSize_ + 8, cellSize_ + 24});
    loader_.ClearQueues();
    display_.ClearAndNotify();
    model_->reset(display_.GetCount(), captions_);
    // A 10 MiB budget at 3 bytes a pixel: a 150 cell gives 10485760 / 67500 = 155 cached images;
    // the smallest cell of 16 gives 13653.
    const int64_t cells = 10485760 / (int64_t(cellSize_) * cellSize_ * 3);
    display_.SetCacheLimit(int(std::clamp<int64_t>(cells, 1, 65535)));
}

QImage TfrmImageBrowser::fitted(const TPictureEx& picture) const {
    // The same box as the icon size set in SetCellSize.
    return MakeThumbnail(picture, {cellSize_ - 2, cellSize_ - 12});
}

bool TfrmImageBrowser::IdleStep() {
    bool took = false;
    if (background_) {
        TPictureEx picture;
        // A negative key means no result is waiting.
        const int key = loader_.TakeResult(picture);
        if (key >= 0) {
            TPictureEx cell;
            const QImage image = fitted(picture);
            if (!image.isNull()) cell.SetGraphic(std::make_unique<TSafetyBitmap>(image));
            // The fitted picture replaces the placeholder at its index; a null fit stores an empty
            // picture.
            display_.PutImage(cell, key);
            model_->refresh(key);
            took = true;
        }
    }
    // When the icon view shows nothing (hidden, or the detail view is up) and nothing arrived, the
    // cached thumbnails are released.
    if (icons_->visibleRegion().isEmpty() && !took) display_.ClearCache();
    return took;
}

void TfrmImageBrowser::ReloadImage(int index) {
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= model_->rowCount()) return;
    // Clearing the entry makes the next paint of the refreshed row fetch the image again.
    display_.CacheEntry(index).Clear();
    model_->refresh(index);
}

void TfrmImageBrowser::SelectAll() {
    // Both views are changed, since either may be shown later.
    icons_->selectAll();
    details_->selectAll();
}

void TfrmImageBrowser::SelectNone() {
    icons_->clearSelection();
    details_->clearSelection();
}

void TfrmImageBrowser::SetMultiSelect(bool on) {
    const auto mode =
        on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    icons_->setSelectionMode(mode);
    details_->setSelectionMode(mode);
}

int TfrmImageBrowser::SelectedCount() const {
    // Counts the view that is shown.
    return DetailView() ? int(details_->selectedItems().size())
                        : int(icons_->selectionModel()->selectedIndexes().size());
}

bool TfrmImageBrowser::IsSelected(int index) const {
    if (DetailView()) {
        // Searches the selected detail items for the one carrying this image index.
        for (QTreeWidgetItem* item : details_->selectedItems())
            if (item->data(0, Qt::UserRole).toInt() == index) return true;
        return false;
    }
    return icons_->selectionModel()->isSelected(model_->index(index));
}

int TfrmImageBrowser::FocusedIndex() const {
    if (DetailView()) {
        QTreeWidgetItem* item = details_->currentItem();
        return item ? item->data(0, Qt::UserRole).toInt() : -1;
    }
    const QModelIndex current = icons_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TfrmImageBrowser::SelectImage(int index) {
    SelectNone();
    // Any index outside the rows, -1 included, leaves nothing selected.
    if (index < 0 || index >= model_->rowCount()) return;
    const QModelIndex at = model_->index(index);
    icons_->setCurrentIndex(at);
    icons_->scrollTo(at);
}

void TfrmImageBrowser::SetDetailView(bool on) {
    // The views keep their own selections; switching does not carry one to the other.
    stack_->setCurrentWidget(on ? static_cast<QWidget*>(details_) : icons_);
}

bool TfrmImageBrowser::DetailView() const {
    return stack_->currentWidget() == details_;
}

void TfrmImageBrowser::SetCaptions(const QStringList& captions) {
    captions_ = captions;
    // The model is reset so that every caption is asked for again.
    model_->reset(display_.GetCount(), captions_);
}

void TfrmImageBrowser::FillDetails(int count, const std::function<QString(int)>& fileName) {
    // Rebuilds the list from scratch; each item stores its position i as the image index.
    details_->clear();
    QMimeDatabase mimes;
    const QLocale locale;
    for (int i = 0; i < count; ++i) {
        const QFileInfo info(fileName(i));
        auto* item = new DetailItem(details_);
        item->setData(0, Qt::UserRole, i);
        item->setText(0, info.fileName());
        if (!info.isDir())
            item->setText(1, locale.toString((info.size() + 512) / 1024) + QStringLiteral("KB"));
        item->setText(2, mimes.mimeTypeForFile(info).comment());
        const QDateTime modified = info.lastModified();
        // A file without a valid modification time leaves the column blank.
        if (modified.isValid()) item->setText(3, locale.toString(modified, QLocale::ShortFormat));
    }
}

QString TfrmImageBrowser::ShortCaption(const QString& text, int width) const {
    const QFontMetrics metrics = icons_->fontMetrics();
    // Text that fits is returned whole, without dots.
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    QString prefix;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one step, so a character is never split.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString next = prefix + text.mid(i, len);
        // Grows the prefix while it still fits with "..." after it; when not even one character
        // fits, the result is "..." alone.
        if (metrics.horizontalAdvance(next + dots) > width) break;
        prefix = next;
        i += len;
    }
    return prefix + dots;
}
