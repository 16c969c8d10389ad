// Length-prefixed byte strings of a fixed maximum length, as the program's strings are:
// bytes of code page 437, at most N of them; anything past N is cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t N> struct ShortString {
    static_assert(N <= 255, "a length-prefixed string holds at most 255 bytes");
    uint8_t len = 0;
    std::array<uint8_t, N> ch{};

    ShortString() = default;
    ShortString(std::string_view text) { assign(text); }
    template <std::size_t M> ShortString(const ShortString<M>& other) { assign(other.view()); }

    void assign(std::string_view text) {
        len = static_cast<uint8_t>(text.size() < N ? text.size() : N);
        for (std::size_t i = 0; i < len; ++i) ch[i] = static_cast<uint8_t>(text[i]);
    }
    void clear() { len = 0; }
    std::size_t size() const { return len; }
    bool empty() const { return len == 0; }
    // 0-based access; the program's texts count from 1, so their character i is [i - 1].
    uint8_t& operator[](std::size_t i) { return ch[i]; }
    uint8_t operator[](std::size_t i) const { return ch[i]; }
    // Appends one byte unless the string is full.
    void push_back(uint8_t c) {
        if (len < N) ch[len++] = c;
    }
    void append(std::string_view text) {
        for (char c : text) push_back(static_cast<uint8_t>(c));
    }
    std::string_view view() const {
        return std::string_view(reinterpret_cast<const char*>(ch.data()), len);
    }
    std::string str() const { return std::string(view()); }
    template <std::size_t M> bool operator==(const ShortString<M>& o) const {
        return view() == o.view();
    }
    bool operator==(std::string_view o) const { return view() == o; }
};

using PString = ShortString<255>;
