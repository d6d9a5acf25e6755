/*
 * Builds the photo-size list, with the picture's own size first when it has one, and maps a chosen
 * row back to a width and height in 0.1 mm.
 */
#include "editor/PhotoSizeChoices.h"

#include "editor/LayoutMessages.h"
#include "editor/PaperSelectMessages.h"
#include "platform/Format.h"

#include <cmath>
#include <cstdlib>

using platform::format;

TPhotoSizeChoices::TPhotoSizeChoices(TPhotoSizeInfo sizes, QSize own)
    : sizes_(std::move(sizes)), own_(own), hasOwn_(own.width() > 0 && own.height() > 0) {
    if (hasOwn_)
        entries_ << msg::defaultSizeLabel() + format(msg::ownSizeSuffix(), Millimetres(own.width()),
                                                     Millimetres(own.height()));
    entries_ << sizes_.Names();
}

void TPhotoSizeChoices::Choose(int index) {
    if (index < 0 || index >= entries_.size()) return;
    if (hasOwn_ && index == 0) {
        Width = own_.width();
        Height = own_.height();
        return;
    }
    // With an own entry the rows shift by one: row 3 reads standard size 2.
    const TPhotoSize& s = sizes_.Sizes().at(size_t(index - (hasOwn_ ? 1 : 0)));
    Width = s.Width;
    Height = s.Height;
}

int TPhotoSizeChoices::FieldValue(const QString& millimetres) {
    bool ok = false;
    const double mm = millimetres.trimmed().toDouble(&ok);
    // For example, " 12.34 " gives 123.
    return ok ? int(std::lround(mm * 10)) : 0;
}

QString TPhotoSizeChoices::Millimetres(int tenths) {
    // For -15 this passes "-", 1 and 5, giving -1.5 mm; abs keeps both digits positive so the sign
    // appears only once.
    return format(msg::millimetreLength(), tenths < 0 ? QStringLiteral("-") : QString(),
                  std::abs(tenths) / 10, std::abs(tenths) % 10);
}
