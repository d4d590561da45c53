#pragma once
// Windows handles named without <windows.h>: the portable core only stores and passes them.
// And the one owner of handles and COM objects that the platform code uses, so that every
// object it makes is given back on every way out of the call that made it.

struct HWND__;
struct HICON__;

namespace zeplar {

using WindowHandle = HWND__*;
using CursorHandle = HICON__*; // HCURSOR is an HICON

// Owns one handle and gives it back when it goes out of scope. Traits names the handle type,
// its empty value (`empty()`) and the call that gives it back (`close(handle)`, true when it
// worked). Moves, never copies.
template <typename Traits>
struct Owned {
    using Handle = typename Traits::Handle;

    Handle handle = Traits::empty();

    Owned() = default;
    explicit Owned(Handle h) : handle(h) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : handle(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            (void)close();
            handle = other.release();
        }
        return *this;
    }
    ~Owned() { (void)close(); }

    bool valid() const { return handle != Traits::empty(); }
    explicit operator bool() const { return valid(); }

    // Gives the handle back now. Empty afterwards, whether or not the call worked.
    bool close() {
        if (!valid()) {
            return true;
        }
        const bool closed = Traits::close(handle);
        handle = Traits::empty();
        return closed;
    }

    // Hands the handle on without giving it back; empty afterwards.
    Handle release() {
        const Handle h = handle;
        handle = Traits::empty();
        return h;
    }

    // Where a creating call writes its new handle; anything held is given back first.
    Handle* put() {
        (void)close();
        return &handle;
    }
};

// A COM object (Direct2D, DirectWrite): one reference, released with Release. Only code that
// sees the object's full type can own one.
template <typename T>
struct ComRelease {
    using Handle = T*;
    static constexpr T* empty() { return nullptr; }
    static bool close(T* object) {
        object->Release();
        return true;
    }
};

template <typename T>
using ComOwner = Owned<ComRelease<T>>;

} // namespace zeplar
