#pragma once
// Replacing a file without ever truncating the only good copy: the new content is
// written to a sibling temporary file ".NAME.XXXXXX", flushed to disk, then renamed over
// the target. A failed replacement removes its temporary; one that a killed process left
// behind is removed by the next replacement of the same file (see SaveLeftovers.h).

#include "platform/TemporaryFile.h"

#include <QByteArray>
#include <QString>

namespace platform {

// The mode a new file gets by default: 0666 without the process's umask.
unsigned defaultNewFileMode();

class FileReplacement {
public:
    // Creates the temporary beside `target` (after removing older leftovers of earlier
    // replacements of it). The new file gets the target's mode when the target exists,
    // else `newFileMode`. Raises FileError.
    explicit FileReplacement(const QString& target, unsigned newFileMode = defaultNewFileMode());
    // Removes the temporary unless commit() succeeded.
    ~FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const QString& target() const { return target_; }
    const QString& temporaryPath() const { return temporaryPath_; }

    // Appends to the temporary; raises FileError.
    void write(const QByteArray& bytes);
    // Closes this object's descriptor, for writers that open the temporary by its name.
    void closeDescriptor() { temp_.closeDescriptor(); }
    // Flushes the temporary to disk, gives it its mode and renames it over the target.
    // Raises FileError; the target is then untouched and the temporary removed.
    void commit();

private:
    QString target_;
    QString temporaryPath_;
    unsigned newFileMode_;
    TemporaryFile temp_;
};

// Writes `content` to `path` through a FileReplacement; the file gets `mode` when it is
// new and keeps its mode when it existed. Returns false (and leaves the old file
// untouched) on failure; `error` then holds the system's reason.
bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error = nullptr,
                         unsigned mode = 0600);

// Renames `from` to `to`, replacing `to`. Returns 0 or the errno.
int renameFile(const QString& from, const QString& to);

}  // namespace platform
