#include "base/single_instance.h"

#include "base/kernel_win32.h"

#include <windows.h>

#include <atomic>

namespace zeplar {

namespace {

constexpr wchar_t MUTEX_NAME[] = L"Global\\Zeplar_Vrex_SingleInstance_Mutex";

// Trivially destructible: nothing tears it down while an update thread may still use it.
std::atomic<HANDLE> SINGLE_INSTANCE_MUTEX{nullptr};

} // namespace

bool claim_single_instance() {
    KernelHandle mutex(CreateMutexW(nullptr, TRUE, MUTEX_NAME));
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        return false; // our handle to the other copy's mutex goes with this call
    }
    // Without a mutex at all (the call failed) the program still runs.
    SINGLE_INSTANCE_MUTEX.store(mutex.release());
    return true;
}

void release_single_instance() {
    // The object goes with its last handle, whichever thread owned it.
    const KernelHandle mutex(SINGLE_INSTANCE_MUTEX.exchange(nullptr));
}

} // namespace zeplar
