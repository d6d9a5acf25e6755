/*
 * Gives the one size-label text declared in SizeMessages.h.
 */
#include "paper/SizeMessages.h"

namespace msg {

QString photoAlbumPaper() {
    return QStringLiteral("フォトアルバム用紙");
}

}  // namespace msg
