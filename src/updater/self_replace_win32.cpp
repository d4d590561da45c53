#include "base/kernel_win32.h"
#include "base/long_path_win32.h"
#include "base/single_instance.h"
#include "base/text_win32.h"
#include "updater/updater_seam.h"

#include <windows.h>

#include <vector>

namespace zeplar {

ProgramPath running_program_path() {
    ProgramPath program;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            program.error = GetLastError();
            return program;
        }
        if (n < buffer.size()) {
            const auto path = strict_utf8(std::wstring_view(buffer.data(), n));
            program.valid_unicode = path.has_value();
            program.path = path.value_or(std::string());
            return program;
        }
        if (buffer.size() >= 32768) {
            program.error = ERROR_INSUFFICIENT_BUFFER;
            return program;
        }
        buffer.resize(buffer.size() * 2);
    }
}

SystemError clear_read_only(const std::string& path) {
    const std::wstring wide = long_path(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return GetLastError();
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) {
        return 0;
    }
    if (!SetFileAttributesW(wide.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
        return GetLastError();
    }
    return 0;
}

SystemError write_new_file(const std::string& path, std::string_view bytes) {
    const std::wstring wide = long_path(path);
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // What cannot be deleted makes the creation below fail, and that is the error told.
        clear_read_only(path);
        DeleteFileW(wide.c_str());
    }
    FileHandle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return GetLastError();
    }
    SystemError error = 0;
    while (!bytes.empty() && error == 0) {
        const DWORD chunk =
            bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file.handle, bytes.data(), chunk, &written, nullptr)) {
            error = GetLastError();
        } else if (written == 0) {
            error = ERROR_WRITE_FAULT;
        } else {
            bytes.remove_prefix(written);
        }
    }
    if (error == 0 && !FlushFileBuffers(file.handle)) {
        error = GetLastError();
    }
    if (!file.close() && error == 0) {
        error = GetLastError();
    }
    return error;
}

SystemError move_file_replacing(const std::string& from, const std::string& to) {
    if (!MoveFileExW(long_path(from).c_str(), long_path(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return GetLastError();
    }
    return 0;
}

SystemError start_successor(const std::string& path) {
    const std::wstring program = to_wide(path);
    // The command line is the program's quoted name alone: no arguments.
    std::wstring command_line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The successor must find the single instance free, or it would take itself for a
    // second copy and end; and the hotkeys and the icon free, or it would start without
    // them. The settings are saved on the way: this process ends without another word.
    hand_over_shell();
    release_single_instance();
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        const SystemError error = GetLastError();
        claim_single_instance();
        take_back_shell();
        return error;
    }
    // The successor runs on without us holding on to it.
    const KernelHandle thread(process.hThread);
    const KernelHandle successor(process.hProcess);
    return 0;
}

void end_process_now() {
    ExitProcess(0);
}

} // namespace zeplar
