/*
 * Wraps a dlopen handle that one object owns and that can only be moved: the library is closed
 * when the owner is destroyed or overwritten, and symbols are looked up through the handle while
 * it is held.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <QFile>

namespace platform {

std::optional<DynamicLibrary> DynamicLibrary::open(const QString& path, QString* error) {
    // RTLD_NOW resolves every symbol at load time, so an unresolved one makes open fail here.
    // RTLD_LOCAL keeps the library's symbols out of the global lookup scope.
    void* h = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        if (error) *error = QString::fromLocal8Bit(::dlerror());
        return std::nullopt;
    }
    return DynamicLibrary(h, path);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        // The library held now is closed before the other's handle is taken over.
        if (handle_) ::dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* DynamicLibrary::symbol(const char* name) const {
    // A moved-from object holds a null handle and returns nullptr for every name.
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace platform
