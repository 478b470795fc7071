#pragma once

#include <span>
#include <string_view>

namespace zxmaze {

// Names read from the toolchains themselves by tools/list-reserved-c-names, sorted.

// Every name (not beginning with '_') that gcc, clang or sdcc define as a macro, that the standard
// headers of C99 to C23 declare, that the compilers know as a built-in library function, or that
// sdcc's libraries define for C: a C data file's array or constant of that name fails to build.
std::span<const std::string_view> ReservedCNames();
bool IsReservedCName(std::string_view name);

// The global symbols of sdcc's Z80-family libraries: an sdas label of that name fails to link.
std::span<const std::string_view> SdccLibraryNames();
bool IsSdccLibraryName(std::string_view name);

}  // namespace zxmaze
