// The program's name and version as every title, header and record shows it.
#ifndef TALLYMAR_CORE_VERSION_H
#define TALLYMAR_CORE_VERSION_H

inline constexpr char version_text[] = "Tallymar v2.4c3 ";
// The version alone, as --version gives it.
inline constexpr char program_version[] = "2.4c3";

// The title's text names the same version; compared character by character, which
// every build (the sanitizers' too) can do while compiling.
constexpr bool names_version(const char* title, const char* version)
{
    for (; *title != '\0'; ++title) {
        int i = 0;
        while (version[i] != '\0' && title[i] == version[i])
            ++i;
        if (version[i] == '\0')
            return true;
    }
    return false;
}
static_assert(names_version(version_text, program_version));

#endif
