// The program's name and version as every title, header and record shows it.
#ifndef TALLYMAR_CORE_VERSION_H
#define TALLYMAR_CORE_VERSION_H

inline constexpr char version_text[] = "Tallymar v2.4c3 ";

#endif
