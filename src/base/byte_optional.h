#pragma once
// An enumeration value or none, held in one byte: 255 stands for none. For the state's byte
// fields whose enumeration has no none of its own, read and written as typed values.
#include <cstdint>
#include <optional>
#include <type_traits>

namespace zeplar {

inline constexpr uint8_t NONE_BYTE = 255;

template <typename E>
class ByteOptional {
    static_assert(std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, uint8_t>);

public:
    constexpr ByteOptional() = default;
    constexpr ByteOptional(std::nullopt_t) {}
    constexpr ByteOptional(E value) : byte_(static_cast<uint8_t>(value)) {}
    constexpr ByteOptional(const std::optional<E>& value) {
        if (value) {
            byte_ = static_cast<uint8_t>(*value);
        }
    }

    constexpr bool has_value() const { return byte_ != NONE_BYTE; }
    constexpr explicit operator bool() const { return has_value(); }
    // Only with a value.
    constexpr E operator*() const { return static_cast<E>(byte_); }
    // The stored byte, 255 for none.
    constexpr uint8_t byte() const { return byte_; }

    friend constexpr bool operator==(ByteOptional, ByteOptional) = default;

private:
    uint8_t byte_ = NONE_BYTE;
};

} // namespace zeplar
