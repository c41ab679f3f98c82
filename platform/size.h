// A width and a height, as text measurement and image lookups return them.
#pragma once

struct Size {
  int cx = 0, cy = 0;
  bool operator==(const Size&) const = default;
};
