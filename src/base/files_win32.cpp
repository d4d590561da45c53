#include "base/files.h"

#include "base/kernel_win32.h"
#include "base/long_path_win32.h"
#include "base/text_win32.h"

#include <windows.h>

#include <vector>

namespace zeplar {

namespace {

// A failed call's code; never 0, so a failure is never taken for success.
SystemError last_error() {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

bool write_all(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk =
            content.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(content.size());
        DWORD written = 0;
        if (!WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        content.remove_prefix(written);
    }
    return true;
}

} // namespace

std::wstring long_path(const std::string& path) {
    const std::wstring wide = to_wide(path);
    if (wide.empty()) {
        return wide;
    }
    // The long form takes every character as it stands, so the path is made full and plain
    // first ("." and ".." resolved, trailing dots and blanks dropped), as a plain call would.
    std::wstring full(wide.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) {
            return wide;
        }
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    return to_wide(long_path_form(to_utf8(full)));
}

std::optional<std::string> executable_path() {
    // Grow the buffer until the path fits; long paths exceed MAX_PATH.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return std::nullopt;
        }
        if (n < buffer.size()) {
            return strict_utf8(std::wstring_view(buffer.data(), n));
        }
        if (buffer.size() >= 32768) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool delete_file(const std::string& path) {
    return DeleteFileW(long_path(path).c_str()) != 0;
}

std::string system_error_message(SystemError code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (n == 0 || !text) {
        return {};
    }
    std::wstring_view message(text, n);
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.remove_suffix(1);
    }
    std::string out = to_utf8(message);
    LocalFree(text);
    return out;
}

bool file_exists(const std::string& path) {
    return GetFileAttributesW(long_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_folder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(long_path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> environment_variable(const std::string& name) {
    const std::wstring wide_name = to_wide(name);
    std::vector<wchar_t> buffer(256);
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), buffer.data(),
                                                static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            // Zero is both "unset" and "set to nothing"; only the error tells them apart.
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::string();
        }
        if (n < buffer.size()) {
            return strict_utf8(std::wstring_view(buffer.data(), n));
        }
        buffer.resize(n); // n counts the terminating NUL when the buffer is too small
    }
}

bool create_folders(const std::string& path) {
    const std::wstring target = long_path(path);
    // Each folder from the outermost; the ones that exist already (the user's folders)
    // just fail.
    for (const std::string& folder : folders_to_create(to_utf8(target))) {
        CreateDirectoryW(to_wide(folder).c_str(), nullptr);
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> read_file(const std::string& path, size_t max_bytes) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, which is what we want.
    FileHandle file(CreateFileW(long_path(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.handle, &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > max_bytes) {
        return std::nullopt;
    }
    // Read to the end rather than trusting the size: the file may grow meanwhile.
    std::string content;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                      nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer.data(), got);
        if (content.size() > max_bytes) {
            return std::nullopt;
        }
    }
}

SystemError create_temporary_file(const std::string& path, TemporaryFile& file) {
    const std::wstring name = long_path(path);
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return FILE_EXISTS_CODE;
        }
        if (error == ERROR_ACCESS_DENIED) {
            // A folder of that name answers so: the name is taken, the next one is tried.
            const DWORD attributes = GetFileAttributesW(name.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                return FILE_EXISTS_CODE;
            }
        }
        return error != ERROR_SUCCESS ? error : ERROR_ACCESS_DENIED;
    }
    file.handle = reinterpret_cast<uintptr_t>(handle);
    return NO_ERROR_CODE;
}

SystemError write_temporary_file(TemporaryFile file, std::string_view content) {
    return write_all(reinterpret_cast<HANDLE>(file.handle), content) ? NO_ERROR_CODE : last_error();
}

SystemError flush_temporary_file(TemporaryFile file) {
    return FlushFileBuffers(reinterpret_cast<HANDLE>(file.handle)) ? NO_ERROR_CODE : last_error();
}

SystemError close_temporary_file(TemporaryFile& file) {
    if (file.handle == 0) {
        return NO_ERROR_CODE;
    }
    const bool closed = CloseHandle(reinterpret_cast<HANDLE>(file.handle)) != 0;
    file.handle = 0;
    return closed ? NO_ERROR_CODE : last_error();
}

SystemError move_temporary_over(const std::string& from, const std::string& to) {
    const std::wstring target = long_path(to);
    // A read-only file stays as it is, as it would if it were opened for writing; Windows
    // refuses to move over it anyway, Wine does not.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return ERROR_ACCESS_DENIED;
    }
    return MoveFileExW(long_path(from).c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? NO_ERROR_CODE
               : last_error();
}

bool write_file_in_place(const std::string& path, std::string_view content) {
    const std::wstring target = long_path(path);
    // Windows refuses to open a read-only file for writing; Wine run by an administrator
    // does not, so the attribute is asked first.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        return false;
    }
    FileHandle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return false;
    }
    const bool written = write_all(file.handle, content) && FlushFileBuffers(file.handle);
    return file.close() && written;
}

} // namespace zeplar
