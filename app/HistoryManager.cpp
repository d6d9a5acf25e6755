/*
 * Keeps a list of recently used entries in the settings store. Every operation expands the key and
 * reads the value names under it, orders them by their Item number and reads their strings. Every
 * change rewrites the whole subkey with consecutive names starting at Item0.
 */
#include "app/HistoryManager.h"

#include "app/Messages.h"
#include "app/frame/AppFrame.h"
#include "platform/Exception.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace {
const QString kItem = QStringLiteral("Item");

// The number after "Item"; names without one sort after all numbered ones.
long long itemNumber(const QString& name) {
    if (!name.startsWith(kItem, Qt::CaseInsensitive)) return -1;
    bool ok = false;
    const long long n = name.mid(kItem.size()).toLongLong(&ok);
    // A missing number, trailing text or a negative value gives -1. For example, "Item" and
    // "ItemX" give -1, while "item7" gives 7.
    return ok && n >= 0 ? n : -1;
}
}  // namespace

THistoryManager::THistoryManager(platform::SettingsStore& store, QString registryKey)
    : store_(store), key_(std::move(registryKey)) {}

QString THistoryManager::storeKey() const {
    const QString key = ExpandText(key_);
    const int slash = int(key.lastIndexOf(u'\\'));
    // The expanded key needs a backslash that is neither its first nor its last character. "A\B"
    // passes; "\B" and "A\" raise.
    if (slash <= 0 || slash == key.size() - 1) throw Exception(msg::historyKeyMissing());
    return key;
}

QStringList THistoryManager::Items() const {
    const QString key = storeKey();
    QStringList names = store_.valueNames(key);
    // Ordered by the number after "Item": a plain string sort would put Item10 before Item2.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const long long x = itemNumber(a), y = itemNumber(b);
        // When exactly one of the two names is numbered, the numbered one goes first.
        if ((x < 0) != (y < 0)) return y < 0;
        if (x >= 0) return x < y;
        // When both names are unnumbered, they are ordered by name without regard to case.
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList items;
    for (const QString& name : names) {
        // Reading stops at Limit entries, and a negative Limit counts as 0. A name whose string
        // cannot be read is skipped and does not count toward the limit.
        if (items.size() >= std::max(0, Limit)) break;
        if (auto v = store_.readString(key, name)) items << *v;
    }
    return items;
}

void THistoryManager::write(const QStringList& items) {
    const QString key = storeKey();
    // Deleting the subkey first removes stale names, such as Item5 when the list shrinks to three
    // entries.
    store_.deleteKey(key);
    store_.createKey(key);
    for (int i = 0; i < items.size(); ++i)
        store_.writeString(key, kItem + QString::number(i), items[i]);
}

void THistoryManager::Add(const QString& entry) {
    QStringList items = Items();
    // Removing case-insensitive matches before prepending moves an existing entry to the front
    // instead of duplicating it.
    items.removeIf([&](const QString& e) { return e.compare(entry, Qt::CaseInsensitive) == 0; });
    items.prepend(entry);
    while (items.size() > std::max(0, Limit)) items.removeLast();
    write(items);
}

void THistoryManager::Remove(const QString& entry) {
    QStringList items = Items();
    const auto removed = items.removeIf(
        [&](const QString& e) { return e.compare(entry, Qt::CaseInsensitive) == 0; });
    // The store is rewritten only when some entry matched.
    if (removed) write(items);
}

void THistoryManager::Clear() {
    write({});
}

QString THistoryManager::AcceleratedCaption(int index, const QString& entry) {
    // Indexes 0 to 9 give digits, 10 gives 'A' and 11 gives 'B'. A literal '&' in the entry is
    // doubled so that it shows as text instead of marking an accelerator.
    const QChar c = index < 10 ? QChar(u'0' + index) : QChar(u'A' + (index - 10));
    return QStringLiteral("&") + c + u' ' + QString(entry).replace(u'&', QStringLiteral("&&"));
}
