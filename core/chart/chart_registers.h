// x87 rule 8 in CMakeLists.txt: the chart's positions kept in the x87 unit's
// registers, not stored at every step. Included last, after every header, so
// that only the file's own functions go this way, with what they inline.
#ifndef TALLYMAR_CORE_CHART_REGISTERS_H
#define TALLYMAR_CORE_CHART_REGISTERS_H

#if defined(__GNUC__) && !defined(__clang__) && !defined(__SSE2_MATH__)
#pragma GCC optimize("no-float-store")
#endif

#endif
