/*
 * Fills plain records from CPUID and uname, leaving defaults where a query gives nothing.
 */
#include "host/system_info.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace host {

CpuInfo QueryCpu() {
  CpuInfo info;
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(0, &a, &b, &c, &d)) {
    info.hasCpuid = true;
    char vendor[13];
    // Function 0 spells the vendor in the order EBX, EDX, ECX, without a terminator.
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    vendor[12] = '\0';
    info.vendor = vendor;
    // After function 0, a holds the highest basic function, so function 1 is asked for only if it
    // exists.
    if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d)) info.features = d;
  }
#endif
  info.mmx = (info.features >> 23) & 1;
  info.sse2 = (info.features >> 26) & 1;
#if defined(__x86_64__)
  // SSE2 is part of the x86-64 base; CPUID only confirms it.
  info.sse2 = true;
#endif
  return info;
}

OsInfo QueryOs() {
  OsInfo info;
  struct utsname u;
  if (::uname(&u) != 0) return info;
  info.sysname = u.sysname;
  info.release = u.release;
  info.version = u.version;
  info.machine = u.machine;
  // A release like "1.2-x" sets major 1 and minor 2; build stays 0.
  std::sscanf(u.release, "%d.%d.%d", &info.major, &info.minor, &info.build);
  return info;
}

}  // namespace host
