/*
 * Accepts a target only if it begins with one of three schemes, ignoring ASCII case.
 */
#include <array>
#include <string_view>

#include "host/host.h"

namespace host {

bool IsOpenableUrl(std::string_view target) {
  static constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "mailto:"};
  for (std::string_view scheme : kSchemes) {
    if (target.size() < scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i) {
      char c = target[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == scheme[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace host
