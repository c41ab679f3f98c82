#include "script/script_reader.h"

#include "host/cp932.h"
#include "platform/arc_manager.h"
#include "platform/csv_table.h"
#include "platform/file_reader.h"
#include "platform/paths.h"
#include "script/display_tags.h"
#include "script/flow_tags.h"
#include "script/layer_names.h"

namespace {

struct FileSource {
  CFileReader& reader;
  int Next() { return reader.ReadByte(); }
};

struct MemorySource {
  const unsigned char* cur;
  const unsigned char* end;
  int Next() { return cur == end ? -1 : *cur++; }
};

bool IsBlank(int b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }

struct Tag {
  std::string name;
  AttributeMap attributes;
};

// Reads a tag after its '<' up to its '>' outside quotes, a NUL, or the end of the input.
template <class Source>
void ReadTag(Source& src, Tag& tag) {
  tag.name.clear();
  tag.attributes.clear();
  std::string key, value;
  bool inQuotes = false, afterEquals = false;
  auto storeWord = [&] {
    if (tag.name.empty()) tag.name = key;  // a first word 'A=B' names the tag A
    else tag.attributes[key] = value;
  };
  for (;;) {
    const int b = src.Next();
    if (b < 0 || b == 0) break;
    if (b == '>' && !inQuotes) break;
    if (b == '"') {
      inQuotes = !inQuotes;
      continue;
    }
    if (!inQuotes) {
      if (b == '=' && !afterEquals) {
        afterEquals = true;
        continue;
      }
      if (IsBlank(b)) {
        storeWord();
        key.clear();
        value.clear();
        afterEquals = false;
        continue;
      }
    }
    (afterEquals ? value : key) += static_cast<char>(b);
  }
  storeWord();
}

using ElementFactory = std::unique_ptr<CScriptElement> (*)(const AttributeMap&);
using LineFactory = std::unique_ptr<CScriptLine> (*)(const AttributeMap&);

template <class T>
std::unique_ptr<CScriptElement> MakeElement(const AttributeMap& a) {
  return std::make_unique<T>(a);
}
template <class T>
std::unique_ptr<CScriptLine> MakeLine(const AttributeMap& a) {
  return std::make_unique<T>(a);
}
std::unique_ptr<CScriptLine> MakeLoop(const AttributeMap&) { return std::make_unique<CLoopLine>(); }

struct ElementTag {
  std::string_view name;
  ElementFactory make;
};
constexpr ElementTag kElementTags[] = {
    {"IMG", MakeElement<CImgCommand>},
    {"SOUND", MakeElement<CSoundCommand>},
    {"MOVIE", MakeElement<CMovieCommand>},
    {"SCRIPT", MakeElement<CScriptCommand>},
    {"MAP", MakeElement<CMapCommand>},
    {"DATE", MakeElement<CDateCommand>},
    {"SAVETITLE", MakeElement<CSaveTitleCommand>},
    {"SCREEN", MakeElement<CScreenCommand>},
    {"COLORMAP", MakeElement<CColorMapCommand>},
    {"SCROLL", MakeElement<CScrollCommand>},
    {"WAIT", MakeElement<CWaitCommand>},
    {"KEYWAIT", MakeElement<CKeyWaitCommand>},
    {"SPEED", MakeElement<CSpeedCommand>},
    {"CLEAR", MakeElement<CClearCommand>},
    {"WINDOW", MakeElement<CWindowCommand>},
    {"DATE_WINDOW", MakeElement<CDateWindowCommand>},
    {"SELECT_SCREEN", MakeElement<CSelectScreenCommand>},
    {"DEMO", MakeElement<CDemoCommand>},
    {"BREAK", MakeElement<CBreakCommand>},
    {"EXIT", MakeElement<CExitCommand>},
    {"JUMP", MakeElement<CJumpCommand>},
    {"EXP", MakeElement<CExpCommand>},
    {"SYSTEM", MakeElement<CSystemCallCommand>},
    {"KEYWORD", MakeElement<CKeywordCommand>},
    {"RUBY", MakeElement<CRubyElement>},
};

struct BlockTag {
  std::string_view name;
  LineFactory make;
  bool opens;  // LABEL marks a target and opens no block
};
constexpr BlockTag kBlockTags[] = {
    {"SELECT", MakeLine<CSelectLine>, true}, {"IF", MakeLine<CIfLine>, true},
    {"CLICK", MakeLine<CClickLine>, true},   {"LOOP", MakeLoop, true},
    {"LABEL", MakeLine<CLabelLine>, false},
};

class Reader {
 public:
  Reader() : doc_(std::make_unique<CScriptDocument>()) { doc_->AppendLine(std::make_unique<CContentLine>()); }

  template <class Source>
  std::unique_ptr<CScriptDocument> Run(Source& src) {
    Tag tag;
    for (;;) {
      const int b = src.Next();
      if (b < 0 || b == 0) break;
      if (cp932::IsLeadByte(static_cast<unsigned char>(b))) {
        const int trail = src.Next();
        if (trail < 0) break;  // a lone lead byte at the end is dropped
        std::string text{static_cast<char>(b), static_cast<char>(trail)};
        AddElement(std::make_unique<CCharacterElement>(std::move(text)));
      } else if (b == '\t') {
        Current()->InsertElement(Current()->GetCount(), std::make_unique<CTabElement>());
      } else if (b == '\n') {
        doc_->AppendLine(std::make_unique<CContentLine>());
      } else if (b == '\r') {
        // ignored
      } else if (b == '<') {
        ReadTag(src, tag);
        HandleTag(tag);
      } else {
        AddElement(std::make_unique<CCharacterElement>(std::string(1, static_cast<char>(b))));
      }
    }
    for (; depth_ > 0; --depth_) AppendClosingLine();
    return std::move(doc_);
  }

 private:
  // The line elements go into: always the last line of the document.
  CScriptLine* Current() const { return doc_->GetLine(doc_->GetCount() - 1); }

  void AddElement(std::unique_ptr<CScriptElement> element) {
    element->SetSize(size_);
    element->SetColor(color_);
    Current()->InsertElement(Current()->GetCount(), std::move(element));  // lost on a block line
  }

  void AppendClosingLine() {
    auto line = std::make_unique<CContentLine>();
    line->SetDelta(-1);
    doc_->AppendLine(std::move(line));
  }

  void HandleTag(const Tag& tag) {
    if (tag.name.empty()) return;
    for (const ElementTag& t : kElementTags)
      if (tag.name == t.name) return AddElement(t.make(tag.attributes));
    if (tag.name == "FONT") {
      if (const std::string* s = attr::Find(tag.attributes, "SIZE")) size_ = AtoiLike(*s);
      if (const std::string* c = attr::Find(tag.attributes, "COLOR")) color_ = *c == "DEFAULT" ? -1 : ParseHex(*c);
      return;
    }
    for (const BlockTag& t : kBlockTags) {
      if (tag.name != t.name) continue;
      // The block line takes the place of the content line it stands on (text before the tag
      // is dropped). A line that is itself a block line, or closes a block, is kept instead, so
      // that every opening and closing keeps a line of its own.
      CScriptLine* cur = Current();
      if (cur->IsContentLine() && cur->Delta() == 0) doc_->DeleteLine(doc_->GetCount() - 1);
      doc_->AppendLine(t.make(tag.attributes));
      if (t.opens) ++depth_;
      return;
    }
    if (tag.name == "END" && depth_ > 0) {
      // Closes on the current line; when that line opens a block or already closes one, an
      // empty closing line follows it, so the running sum of deltas stays the nesting depth.
      CScriptLine* cur = Current();
      if (cur->Delta() == 0) cur->SetDelta(-1);
      else AppendClosingLine();
      --depth_;
    }
  }

  std::unique_ptr<CScriptDocument> doc_;
  int size_ = 100;
  int color_ = -1;
  int depth_ = 0;
};

}  // namespace

std::unique_ptr<CScriptDocument> ParseScript(CFileReader& reader) {
  FileSource src{reader};
  return Reader().Run(src);
}

std::unique_ptr<CScriptDocument> ParseScript(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  MemorySource src{p, p + bytes.size()};
  return Reader().Run(src);
}

std::unique_ptr<CScriptDocument> LoadScriptFile(const std::string& path) {
  std::unique_ptr<CFileReader> file = CArcManager::Instance().OpenFile(path);
  if (!file) return nullptr;
  BaseFolderScope folder(path);
  return ParseScript(*file);
}
