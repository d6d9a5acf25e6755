#pragma once
// Message texts of the paper size names. Each text is written once, here, in namespace msg.

#include <QString>

namespace msg {

// The size label of every photo-album paper, and the name part that makes one.
QString photoAlbumPaper();

}  // namespace msg
