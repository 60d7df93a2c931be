// The program's name and version as every title, header and record shows it.
#ifndef TALLYMAR_CORE_VERSION_H
#define TALLYMAR_CORE_VERSION_H

#include <string_view>

inline constexpr char version_text[] = "Tallymar v2.4c3 ";
// The version alone, as --version gives it.
inline constexpr char program_version[] = "2.4c3";
static_assert(std::string_view(version_text).find(program_version) != std::string_view::npos);

#endif
