#pragma once
// Message texts of the HTTP download. Each text is written once, here.

#include <QString>
#include <cstdint>

namespace msg {

QString cannotConnect(const QString& reason);
QString transferFailed(const QString& reason);
QString httpStatusRefused(long status);
QString bodyCutShort(std::int64_t received, std::int64_t declared);
QString bodyTooLarge(std::int64_t declared, std::int64_t cap);
QString bodyLengthMissing();
QString transferAborted();
QString cannotStoreDownload(const QString& reason);

}  // namespace msg
