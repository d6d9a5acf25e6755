#pragma once
// Temporaries that a process killed while replacing a file left beside it: files named
// ".NAME.XXXXXX" (NAME the target's name, six letters or digits after it).

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

// The name of a replacement temporary of the file `fileName` without its six letters:
// ".NAME.".
QString replacementPrefix(const QString& fileName);

// Whether `name` (a file name without folder) is a replacement temporary of the file
// named `targetName`.
bool isReplacementTemporaryOf(const QString& name, const QString& targetName);

// The temporaries left beside `target`, oldest first.
QStringList leftoverTemporariesOf(const QString& target);
// The replacement temporaries of any file in `folder`, oldest first.
QStringList leftoverTemporariesIn(const QString& folder);

// Removes the temporaries of `target` last changed before `before` that are this user's
// and that no save in progress holds locked. Returns how many were removed.
int removeLeftoverTemporaries(const QString& target, const QDateTime& before);

}  // namespace platform
