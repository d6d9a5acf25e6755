/*
 * Keeps an owned, ordered list of items created from one item class, and reports changes through
 * Changed, which calls Update only while the update count is zero. Items are raw pointers that the
 * collection deletes; each item's destructor calls detach, so deleting an item, whether by Delete,
 * Clear or directly, also removes it from the list and signals a change.
 */
#include "document/stream/Collection.h"

#include "document/Messages.h"
#include "document/UpdateBracket.h"
#include "document/stream/PropertyBuilder.h"
#include "document/stream/StreamErrors.h"

#include <algorithm>
#include <memory>

VELLUMO_DEFINE_PERSISTENT(TCollectionItem)
VELLUMO_DEFINE_PERSISTENT(TCollection)

TCollectionItem::~TCollectionItem() {
    if (collection_) collection_->detach(this);
}

// -1 for an item outside any collection; otherwise its position, found by a linear search.
int TCollectionItem::Index() const {
    if (!collection_) return -1;
    const auto& items = collection_->items_;
    return int(std::find(items.begin(), items.end(), this) - items.begin());
}

TCollection::TCollection(const PersistentClass& itemClass) : itemClass_(itemClass) {}

TCollection::~TCollection() {
    // Raised without a matching EndUpdate, so the count stays above zero and Changed calls no
    // Update while Clear deletes the items.
    ++updateCount_;  // no notifications while tearing down
    Clear();
}

TCollectionItem* TCollection::Add() {
    // Only concrete subclasses of TCollectionItem are created, since the new object is cast to
    // TCollectionItem below.
    if (!itemClass_.inheritsFrom(TCollectionItem::StaticClass()) || itemClass_.isAbstract())
        throw EFilerError(msg::invalidPropertyValue());
    std::unique_ptr<TPersistent> created(itemClass_.create());
    auto* item = static_cast<TCollectionItem*>(created.release());
    items_.push_back(item);
    item->collection_ = this;
    Changed();
    return item;
}

void TCollection::Delete(int index) {
    // at throws for an index outside the list before anything is deleted.
    delete items_.at(size_t(index));  // the item detaches itself
}

void TCollection::Clear() {
    if (items_.empty()) return;
    UpdateBracket update(*this);
    while (!items_.empty()) delete items_.back();
}

void TCollection::detach(TCollectionItem* item) {
    // Clearing deletes from the back, so that case must not scan the whole list.
    if (!items_.empty() && items_.back() == item) {
        items_.pop_back();
    } else {
        const auto it = std::find(items_.begin(), items_.end(), item);
        if (it != items_.end()) items_.erase(it);
    }
    item->collection_ = nullptr;
    Changed();
}

void TCollection::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TCollection*>(&source);
    if (!other) return TPersistent::Assign(source);
    if (other == this) return;
    UpdateBracket update(*this);
    Clear();
    for (TCollectionItem* item : other->items_) Add()->Assign(*item);
}
