#include "script/script_reader.h"

#include <array>
#include <vector>

#include "host/cp932.h"
#include "platform/arc_manager.h"
#include "platform/csv_table.h"
#include "platform/file_reader.h"
#include "platform/paths.h"
#include "script/display_tags.h"
#include "script/flow_tags.h"
#include "script/layer_names.h"

namespace {

// The bytes to read, held in memory as runs: the whole text of a string at once, or a file
// block by block. The tag reader scans runs; the main loop takes bytes one at a time.
class ByteInput {
 public:
  explicit ByteInput(std::string_view bytes)
      : cur_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(cur_ + bytes.size()) {}
  explicit ByteInput(CFileReader& file) : file_(&file), block_(kBlockSize) {}

  // The next byte, or -1 at the end.
  int Next() {
    if (cur_ == end_ && !Refill()) return -1;
    return *cur_++;
  }
  // Makes bytes available at the position; false at the end of the input.
  bool Fill() { return cur_ != end_ || Refill(); }
  const unsigned char* Position() const { return cur_; }
  const unsigned char* End() const { return end_; }
  void SetPosition(const unsigned char* p) { cur_ = p; }

 private:
  static constexpr std::size_t kBlockSize = 16 * 1024;

  bool Refill() {
    if (!file_) return false;
    const std::size_t n = file_->Read(block_.data(), block_.size());
    cur_ = block_.data();
    end_ = cur_ + n;
    return n > 0;
  }

  const unsigned char* cur_ = nullptr;
  const unsigned char* end_ = nullptr;
  CFileReader* file_ = nullptr;
  std::vector<unsigned char> block_;
};

// One tag as read; kept across the tags of a script so that its buffers are reused.
struct Tag {
  std::string name;
  AttributeMap attributes;
};

// The bytes that end a run of word bytes in a tag, by what the reader is in: a NUL and a quote
// always, '>' and the blanks outside quotes, '=' outside quotes before the first '=' of a word.
enum : unsigned char { kStopsQuoted = 1, kStopsValue = 2, kStopsKey = 4 };
constexpr std::array<unsigned char, 256> kTagStops = [] {
  std::array<unsigned char, 256> t{};
  t['\0'] = t['"'] = kStopsQuoted | kStopsValue | kStopsKey;
  for (unsigned char c : {'>', ' ', '\t', '\r', '\n'}) t[c] = kStopsValue | kStopsKey;
  t['='] = kStopsKey;
  return t;
}();

// Reads a tag after its '<' up to its '>' outside quotes, a NUL, or the end of the input.
void ReadTag(ByteInput& in, Tag& tag) {
  tag.name.clear();
  tag.attributes.Clear();
  // The word being read: its key and value are written straight into an entry of the map.
  AttributeMap::Entry* word = &tag.attributes.Open();
  bool inQuotes = false, afterEquals = false;
  auto storeWord = [&] {
    if (tag.name.empty()) tag.name.swap(word->first);  // a first word 'A=B' names the tag A
    else tag.attributes.Commit();
  };
  while (in.Fill()) {
    const unsigned char mask = inQuotes ? kStopsQuoted : afterEquals ? kStopsValue : kStopsKey;
    const unsigned char* run = in.Position();
    const unsigned char* stop = run;
    const unsigned char* end = in.End();
    while (stop != end && !(kTagStops[*stop] & mask)) ++stop;
    (afterEquals ? word->second : word->first)
        .append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(stop - run));
    if (stop == end) {
      in.SetPosition(stop);
      continue;  // the run goes on in the next block
    }
    in.SetPosition(stop + 1);
    const unsigned char b = *stop;
    if (b == 0 || b == '>') break;  // '>' stops a run only outside quotes
    if (b == '"') {
      inQuotes = !inQuotes;
    } else if (b == '=') {  // only outside quotes, before the word's first '='
      afterEquals = true;
    } else {  // a blank outside quotes ends the word
      storeWord();
      word = &tag.attributes.Open();
      afterEquals = false;
    }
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

// The tag names of both tables, FONT and END, found by a hash of the name in a probe or two
// instead of a comparison with each name in turn.
class TagNames {
 public:
  enum Kind { NONE, ELEMENT, FONT, BLOCK, END };
  struct Entry {
    std::string_view name;
    Kind kind = NONE;
    const ElementTag* element = nullptr;
    const BlockTag* block = nullptr;
  };

  TagNames() {
    for (const ElementTag& t : kElementTags) Add({t.name, ELEMENT, &t, nullptr});
    for (const BlockTag& t : kBlockTags) Add({t.name, BLOCK, nullptr, &t});
    Add({"FONT", FONT});
    Add({"END", END});
  }
  // The entry of name (not empty), or null.
  const Entry* Find(std::string_view name) const {
    for (std::size_t h = Hash(name); slots_[h].kind != NONE; h = (h + 1) % kSlots)
      if (SameWord(slots_[h].name, name)) return &slots_[h];
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 64;  // twice the names, so probes stay short
  static std::size_t Hash(std::string_view name) {
    return (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 + static_cast<unsigned char>(name.back())) %
           kSlots;
  }
  void Add(const Entry& e) {
    std::size_t h = Hash(e.name);
    while (slots_[h].kind != NONE) h = (h + 1) % kSlots;
    slots_[h] = e;
  }
  std::array<Entry, kSlots> slots_{};
};

const TagNames& Tags() {
  static const TagNames names;
  return names;
}

class Reader {
 public:
  Reader() : doc_(std::make_unique<CScriptDocument>()) { AppendContentLine(0); }
  ~Reader() {
    for (CScriptElement* e : pending_) delete e;  // only when reading stopped on an exception
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  std::unique_ptr<CScriptDocument> Run(ByteInput& src) {
    Tag tag;
    // The bytes of running text are taken straight from the input's run [p, end).
    while (src.Fill()) {
      const unsigned char* p = src.Position();
      const unsigned char* end = src.End();
      while (p != end) {
        const unsigned char b = *p++;
        if (cp932::IsLeadByte(b)) {
          unsigned char trail;
          if (p != end) {
            trail = *p++;
          } else {  // the pair runs over the end of a block
            src.SetPosition(p);
            const int next = src.Next();
            if (next < 0) return Finish();  // a lone lead byte at the end is dropped
            trail = static_cast<unsigned char>(next);
            p = src.Position();
            end = src.End();
          }
          if (content_) AddElement(std::make_unique<CCharacterElement>(static_cast<char>(b), static_cast<char>(trail)));
        } else if (b == '<') {
          src.SetPosition(p);
          ReadTag(src, tag);
          HandleTag(tag);
          p = src.Position();
          end = src.End();
        } else if (b == '\n') {
          AppendContentLine(0);
        } else if (b == '\t') {
          if (content_) Keep(std::make_unique<CTabElement>());
        } else if (b == 0) {
          return Finish();
        } else if (b == '\r') {
          // ignored
        } else if (content_) {
          AddElement(std::make_unique<CCharacterElement>(static_cast<char>(b)));
        }
      }
      src.SetPosition(p);
    }
    return Finish();
  }

 private:
  // Closes the blocks left open and hands the document over.
  std::unique_ptr<CScriptDocument> Finish() {
    for (; depth_ > 0; --depth_) AppendContentLine(-1);
    Flush();
    return std::move(doc_);
  }

  // The elements of the current content line are gathered in pending_ (owned there) and handed
  // to the line when it is left, all at once.
  void Flush() {
    if (content_ && !pending_.empty()) content_->AppendElements(pending_);
  }
  template <class Element>
  void Keep(std::unique_ptr<Element> element) {
    pending_.push_back(element.get());
    element.release();
  }
  void DropPending() {
    for (CScriptElement* e : pending_) delete e;
    pending_.clear();
  }

  // Appends a line, which becomes the current line (the one elements go into, always the last).
  void AppendContentLine(int delta) {
    Flush();
    auto line = std::make_unique<CContentLine>();
    line->SetDelta(delta);
    current_ = content_ = line.get();
    doc_->AppendLine(std::move(line));
  }
  void AppendBlockLine(std::unique_ptr<CScriptLine> line) {
    Flush();
    current_ = line.get();
    content_ = nullptr;
    doc_->AppendLine(std::move(line));
  }

  // The element takes the current size and colour and goes into the current line, a content line
  // (on a block line an element would be lost, so none is made there). Typed, so that a
  // character's setters are called directly.
  template <class Element>
  void AddElement(std::unique_ptr<Element> element) {
    element->SetSize(size_);
    element->SetColor(color_);
    Keep(std::move(element));
  }

  void HandleTag(const Tag& tag) {
    if (tag.name.empty()) return;
    const TagNames::Entry* t = Tags().Find(tag.name);
    if (!t) return;
    if (t->kind == TagNames::ELEMENT) {
      if (content_) AddElement(t->element->make(tag.attributes));
      return;
    }
    if (t->kind == TagNames::FONT) {
      static constexpr std::string_view kKeys[] = {"SIZE", "COLOR"};
      const attr::Values v(tag.attributes, kKeys);
      if (const std::string* s = v[0]) size_ = AtoiLike(*s);
      if (const std::string* c = v[1]) color_ = SameWord(*c, "DEFAULT") ? -1 : ParseHex(*c);
      return;
    }
    if (t->kind == TagNames::BLOCK) {
      // The block line takes the place of the content line it stands on (text before the tag
      // is dropped). A line that is itself a block line, or closes a block, is kept instead, so
      // that every opening and closing keeps a line of its own.
      if (content_ && content_->Delta() == 0) {
        DropPending();
        content_ = nullptr;
        doc_->DeleteLine(doc_->GetCount() - 1);
      }
      AppendBlockLine(t->block->make(tag.attributes));
      if (t->block->opens) ++depth_;
      return;
    }
    if (t->kind == TagNames::END && depth_ > 0) {
      // Closes on the current line; when that line opens a block or already closes one, an
      // empty closing line follows it, so the running sum of deltas stays the nesting depth.
      if (current_->Delta() == 0) current_->SetDelta(-1);
      else AppendContentLine(-1);
      --depth_;
    }
  }

  std::unique_ptr<CScriptDocument> doc_;
  CScriptLine* current_ = nullptr;   // the last line of the document
  CContentLine* content_ = nullptr;  // the same when it is a content line, else null
  std::vector<CScriptElement*> pending_;
  int size_ = 100;
  int color_ = -1;
  int depth_ = 0;
};

}  // namespace

std::unique_ptr<CScriptDocument> ParseScript(CFileReader& reader) {
  ByteInput input(reader);
  return Reader().Run(input);
}

std::unique_ptr<CScriptDocument> ParseScript(std::string_view bytes) {
  ByteInput input(bytes);
  return Reader().Run(input);
}

std::unique_ptr<CScriptDocument> LoadScriptFile(const std::string& path) {
  std::unique_ptr<CFileReader> file = CArcManager::Instance().OpenFile(path);
  if (!file) return nullptr;
  BaseFolderScope folder(path);
  return ParseScript(*file);
}
