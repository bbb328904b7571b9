// std::bit_cast for every C++ library the game is built with: the browser build's libc++ does
// not have it yet. Same contract: equal sizes, trivially copyable types.
#pragma once
#include <cstring>
#include <type_traits>

namespace eng {

template <typename To, typename From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace eng
