// What the diagnostic log says about the machine: the processor's vendor and feature flags, and
// the operating system's name and version.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct CpuInfo {
  bool hasCpuid = false;
  std::string vendor;         // 12 characters from CPUID function 0; empty without CPUID
  std::uint32_t features = 0;  // EDX of CPUID function 1; 0 without CPUID
  bool mmx = false;           // feature bit 23
  bool sse2 = false;          // feature bit 26
};
CpuInfo QueryCpu();

struct OsInfo {
  int major = 0, minor = 0, build = 0;  // from the kernel release "major.minor.build..."
  std::string sysname, release, version, machine;
};
OsInfo QueryOs();

}  // namespace host
