#pragma once
// Message texts of the catalogue update's download. Each text is written once, here.

#include <QString>

namespace msg {

QString badUpdateDescription();
QString updateFileNotCompressed();
QString cannotReadUpdateFile(const QString& fileName);

}  // namespace msg
