// Font faces through fontconfig and FreeType.
#pragma once

#include <memory>

#include "host/font_faces.h"

namespace host {

class FreeTypeFaces final : public IFontFaces {
 public:
  FreeTypeFaces();
  ~FreeTypeFaces() override;
  FreeTypeFaces(const FreeTypeFaces&) = delete;
  FreeTypeFaces& operator=(const FreeTypeFaces&) = delete;

  // Faces opened here must be destroyed before this object.
  std::unique_ptr<IFontFace> Open(std::string_view cp932FaceName, int pixelSize) override;
  // The Japanese scalable faces fontconfig knows.
  std::vector<std::string> ListFamilies() override;

 private:
  struct Library;
  std::unique_ptr<Library> lib_;
};

}  // namespace host
