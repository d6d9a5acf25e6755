#pragma once
// Error classes of the component stream framework (their texts: document/Messages.h).

#include "platform/Exception.h"

#include <cstdint>
#include <optional>

// A stream error. Read errors also carry the offset where reading stopped: the first byte
// that could not be read or does not fit the format. The offset is not part of the
// message; it stays with the error when the message is wrapped (a property read error).
class EStreamError : public Exception {
public:
    using Exception::Exception;
    EStreamError(QString message, int64_t offset)
        : Exception(std::move(message)), offset_(offset) {}
    const char* className() const noexcept override { return "EStreamError"; }

    std::optional<int64_t> Offset() const { return offset_; }

private:
    std::optional<int64_t> offset_;
};
VELLUMO_DECLARE_EXCEPTION(EFilerError, EStreamError);
VELLUMO_DECLARE_EXCEPTION(EReadError, EFilerError);
VELLUMO_DECLARE_EXCEPTION(EWriteError, EFilerError);
VELLUMO_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
VELLUMO_DECLARE_EXCEPTION(EFOpenError, EStreamError);
VELLUMO_DECLARE_EXCEPTION(EComponentError, Exception);
VELLUMO_DECLARE_EXCEPTION(EConvertError, Exception);
// An index outside a list.
VELLUMO_DECLARE_EXCEPTION(EListError, Exception);
// A stored object of another class than the one expected ("無効なクラス型キャスト").
VELLUMO_DECLARE_EXCEPTION(EInvalidCast, Exception);

// Where reading stopped when `e` is a stream error that knows it.
std::optional<int64_t> StreamErrorOffset(const std::exception& e);

// Raise the stream errors with their fixed messages; read errors carry the offset where
// reading stopped.
[[noreturn]] void throwReadError(int64_t offset);
[[noreturn]] void throwWriteError();
[[noreturn]] void throwInvalidFormat(int64_t offset);
