// The parsed scenario: a document of lines, each a content line (a row of elements: characters,
// ruby, tabs and command tags) or a block line (SELECT, IF, CLICK, LOOP, LABEL). Every line carries
// a nesting delta (+1 opens a block, -1 closes one); the running sum of the deltas is the nesting
// depth. The document owns its lines and a content line its elements.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/attributes.h"
#include "script/script_pool.h"

class IScriptActions;

struct ScriptSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScriptSize&) const = default;
};

// What an element or a line holds, for the readable dump: a kind name and its fields, each
// already printed (texts quoted, numbers plain), marked when they hold the tag's default.
struct ScriptField {
  std::string key, value;
  bool isDefault = false;
};
struct ScriptDescription {
  std::string kind;
  std::vector<ScriptField> fields;
  void Field(const std::string& key, const std::string& printed, bool isDefault = false);
  void Text(const std::string& key, const std::string& value, bool isDefault = false);
  void Int(const std::string& key, int value, bool isDefault = false);
  void Hex(const std::string& key, int value, bool isDefault = false);
};

// The base of everything in a content line.
class CScriptElement : public script_pool::Pooled {
 public:
  CScriptElement() = default;
  virtual ~CScriptElement() = default;
  CScriptElement(const CScriptElement&) = delete;
  CScriptElement& operator=(const CScriptElement&) = delete;

  virtual ScriptSize GetSize() const { return {}; }
  virtual void SetX(int x) {}
  virtual bool IsText() const { return false; }
  virtual std::string GetText() const { return {}; }
  virtual void SetSize(int percent) { size_ = percent; }
  virtual void SetColor(int color) { color_ = color; }
  // Hands the element to its operation in actions; elements without an action do nothing.
  virtual void Execute(IScriptActions& actions) const {}
  // Kind and fields, for the dump.
  virtual ScriptDescription Describe() const = 0;

  int Size() const { return size_; }    // text size in percent of the base size
  int Color() const { return color_; }  // FONT colour, or -1 for the default colour

 private:
  int color_ = -1;
  int size_ = 100;
};

// One character of running text: one byte, or a two-byte CP932 pair. A script makes one per
// character, so the bytes are held in the element itself.
class CCharacterElement final : public CScriptElement {
 public:
  // text is one character: its first two bytes are kept.
  explicit CCharacterElement(std::string_view text)
      : length_(static_cast<unsigned char>(text.size() < 2 ? text.size() : 2)) {
    for (unsigned char i = 0; i < length_; ++i) bytes_[i] = text[i];
  }
  explicit CCharacterElement(char single) : bytes_{single, 0}, length_(1) {}
  CCharacterElement(char lead, char trail) : bytes_{lead, trail}, length_(2) {}
  void Execute(IScriptActions& actions) const override;
  bool IsText() const override { return true; }
  std::string GetText() const override { return std::string(bytes_, length_); }
  ScriptDescription Describe() const override;

 private:
  char bytes_[2] = {};
  unsigned char length_ = 0;
};

// <RUBY TEXT=... RUBY=...>: a text with its reading.
class CRubyElement : public CScriptElement {
 public:
  explicit CRubyElement(const AttributeMap& attributes);
  void Execute(IScriptActions& actions) const override;
  std::string GetText() const override { return text_; }
  const std::string& Ruby() const { return ruby_; }
  ScriptDescription Describe() const override;

 private:
  std::string text_, ruby_;
};

// A TAB byte: reaches the next multiple of 32 pixels in a laid-out line.
class CTabElement final : public CScriptElement {
 public:
  ScriptSize GetSize() const override { return {width_, kHeight}; }
  void SetX(int x) override;
  bool IsText() const override { return true; }
  ScriptDescription Describe() const override;

  static constexpr int kHeight = 16 * 5 / 4;

 private:
  int width_ = 32;
};

// The base of the captioned command tags. The caption (title and detail) is built once, when the
// element is made, and measured with the GUI font's fixed metrics.
class CCommandElement : public CScriptElement {
 public:
  ScriptSize GetSize() const override { return box_; }
  const std::string& Title() const { return title_; }
  const std::string& Detail() const { return detail_; }
  ScriptSize CaptionTextSize() const { return textSize_; }

  // Width in pixels of a GUI-font text: 6 per byte (a two-byte character is twice as wide).
  static constexpr int kGuiCharWidth = 6;
  static constexpr int kGuiLineHeight = 12;

 protected:
  void SetCaption(std::string title, std::string detail);
  // Adds the caption to a description.
  void DescribeCaption(ScriptDescription& d) const;

 private:
  std::string title_, detail_;
  ScriptSize textSize_, box_;
};

enum BlockKind { BLOCK_NONE = 0, BLOCK_CHOICE = 1, BLOCK_CONDITION = 2 };

// The base of the lines. The base element operations refuse elements: an element handed to a
// block line is deleted.
class CScriptLine : public script_pool::Pooled {
 public:
  CScriptLine() = default;
  virtual ~CScriptLine() = default;
  CScriptLine(const CScriptLine&) = delete;
  CScriptLine& operator=(const CScriptLine&) = delete;

  // The element at index, or null when the index is out of range.
  virtual CScriptElement* GetElement(int index) const { return nullptr; }
  virtual int GetCount() const { return 0; }
  virtual ScriptSize GetSize() const { return {0, 24}; }
  virtual void Layout() {}
  virtual BlockKind GetBlockKind() const = 0;
  virtual bool IsContentLine() const { return false; }
  virtual std::string GetLabel() const { return {}; }
  // Takes the element; false (and the element is gone) when the line holds no elements.
  virtual bool InsertElement(int index, std::unique_ptr<CScriptElement> element) { return false; }
  virtual void DeleteElement(int index) {}
  virtual std::unique_ptr<CScriptElement> DetachElement(int index) { return nullptr; }
  // Hands a block line reached by the runner to its operation in actions; 'line' is its own
  // index. Lines without an action do nothing.
  virtual void Run(IScriptActions& actions, int line) const {}
  // Kind and fields, for the dump.
  virtual ScriptDescription Describe() const = 0;

  int Delta() const { return delta_; }
  void SetDelta(int delta) { delta_ = delta; }

 private:
  int delta_ = 0;
};

class CContentLine : public CScriptLine {
 public:
  CScriptElement* GetElement(int index) const override;
  int GetCount() const override { return static_cast<int>(elements_.size()); }
  ScriptSize GetSize() const override { return size_; }
  void Layout() override;
  BlockKind GetBlockKind() const override { return BLOCK_NONE; }
  bool IsContentLine() const override { return true; }
  // Inserts at index (clamped to 0..GetCount()).
  bool InsertElement(int index, std::unique_ptr<CScriptElement> element) override;
  void DeleteElement(int index) override;
  std::unique_ptr<CScriptElement> DetachElement(int index) override;
  ScriptDescription Describe() const override;
  // Takes every element of elements (owned by the caller until then, none of them null) to the
  // end of the line, in order (the reader gathers a line's elements and hands them over at once);
  // elements is left empty. Should the line's array fail to grow, the caller still owns them.
  void AppendElements(std::vector<CScriptElement*>& elements);

 private:
  std::vector<std::unique_ptr<CScriptElement>, script_pool::Allocator<std::unique_ptr<CScriptElement>>> elements_;
  ScriptSize size_;
};

// <SELECT TEXT=... COND=...>: one choice; its block runs when it is picked.
class CSelectLine : public CScriptLine {
 public:
  explicit CSelectLine(const AttributeMap& attributes);
  void Run(IScriptActions& actions, int line) const override;
  BlockKind GetBlockKind() const override { return BLOCK_CHOICE; }
  const std::string& Text() const { return text_; }
  const std::string& Cond() const { return cond_; }
  ScriptDescription Describe() const override;

 private:
  std::string text_, cond_;
};

// <IF COND=...>: its block runs when the condition holds.
class CIfLine : public CScriptLine {
 public:
  explicit CIfLine(const AttributeMap& attributes);
  void Run(IScriptActions& actions, int line) const override;
  BlockKind GetBlockKind() const override { return BLOCK_CONDITION; }
  const std::string& Cond() const { return cond_; }
  ScriptDescription Describe() const override;

 private:
  std::string cond_;
};

// The CLICK commands, in the order of their indices.
inline constexpr const char* kClickCommandNames[] = {"move", "look", "talk", "touch", "catch", "hit"};

// <CLICK COLOR=... PLACE=... COMMAND=...>: a click region on a layer's hit map.
class CClickLine : public CScriptLine {
 public:
  explicit CClickLine(const AttributeMap& attributes);
  void Run(IScriptActions& actions, int line) const override;
  BlockKind GetBlockKind() const override { return BLOCK_CHOICE; }
  int ColorKey() const { return color_; }  // the key colour as written (0x00BBGGRR)
  int Place() const { return place_; }
  int Command() const { return command_; }  // index into kClickCommandNames
  ScriptDescription Describe() const override;

 private:
  int color_ = 0, place_ = 0, command_ = 0;
};

// <LOOP>: its block repeats until a BREAK.
class CLoopLine : public CScriptLine {
 public:
  CLoopLine() { SetDelta(1); }
  void Run(IScriptActions& actions, int line) const override;
  BlockKind GetBlockKind() const override { return BLOCK_NONE; }
  ScriptDescription Describe() const override;
};

// <LABEL LABEL=...>: a jump target.
class CLabelLine : public CScriptLine {
 public:
  explicit CLabelLine(const AttributeMap& attributes);
  BlockKind GetBlockKind() const override { return BLOCK_NONE; }
  std::string GetLabel() const override { return label_; }
  ScriptDescription Describe() const override;

 private:
  std::string label_;
};

class CScriptDocument {
 public:
  CScriptDocument() = default;
  CScriptDocument(const CScriptDocument&) = delete;
  CScriptDocument& operator=(const CScriptDocument&) = delete;

  int GetCount() const { return static_cast<int>(lines_.size()); }
  // The line at index, or null when the index is out of range.
  CScriptLine* GetLine(int index) const;
  void DeleteAllLines() { lines_.clear(); }
  // Inserts at index (clamped to 0..GetCount()); the document takes ownership.
  void InsertLine(int index, std::unique_ptr<CScriptLine> line);
  void AppendLine(std::unique_ptr<CScriptLine> line) { lines_.push_back(std::move(line)); }
  void DeleteLine(int index);
  // The first LABEL line named label, or -1.
  int FindLabel(const std::string& label) const;

 private:
  std::vector<std::unique_ptr<CScriptLine>> lines_;
};
