/*
 * Builds, edits, measures and describes the lines of a scenario and passes them to the game. Lines
 * and elements are held by unique_ptr, so erasing an entry destroys it, while DetachElement gives
 * it to the caller. Edits do not measure a line again: Layout has to run after them, or GetSize
 * returns the old size. At run time, Run and Execute call back into IScriptActions with the object
 * itself; Describe gives the same objects as printable fields.
 */
#include "script/script_document.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "script/layer_names.h"
#include "script/script_actions.h"

void ScriptDescription::Field(const std::string& key, const std::string& printed, bool isDefault) {
  fields.push_back({key, printed, isDefault});
}

void ScriptDescription::Text(const std::string& key, const std::string& value, bool isDefault) {
  // Quotes and control bytes are escaped; a backslash stays as it is, since it may be the trail
  // byte of a two-byte character (no control byte or quote ever is).
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += "\\\"";
    else if (c == '\0') quoted += "\\0";
    else if (c == '\n') quoted += "\\n";
    else if (c == '\r') quoted += "\\r";
    else if (c == '\t') quoted += "\\t";
    else quoted += c;
  }
  Field(key, quoted + '"', isDefault);
}

void ScriptDescription::Int(const std::string& key, int value, bool isDefault) {
  Field(key, std::to_string(value), isDefault);
}

void ScriptDescription::Hex(const std::string& key, int value, bool isDefault) {
  char buffer[16];
  // Six digits are a minimum, so 255 prints as 0x0000FF. The longest result, "0x" and eight
  // digits, fits the buffer. The value -1, which means the default colour in an element, is
  // printed as such below.
  std::snprintf(buffer, sizeof buffer, "0x%06X", static_cast<unsigned>(value));
  Field(key, value == -1 ? std::string("-1") : std::string(buffer), isDefault);
}

ScriptDescription CCharacterElement::Describe() const {
  ScriptDescription d{"CHAR", {}};
  d.Text("text", GetText());
  return d;
}

CRubyElement::CRubyElement(const AttributeMap& a) {
  static constexpr std::string_view kKeys[] = {"TEXT", "RUBY"};
  // The indices into v follow the order of kKeys, so a key added or moved there must be matched in
  // the lines below.
  const attr::Values v(a, kKeys);
  attr::Update(v[0], text_);
  attr::Update(v[1], ruby_);
}

ScriptDescription CRubyElement::Describe() const {
  ScriptDescription d{"RUBY", {}};
  d.Text("TEXT", text_);
  d.Text("RUBY", ruby_);
  return d;
}

void CTabElement::SetX(int x) {
  // Reaches the next multiple of 32; a full 32 at a multiple. The remainder is taken on the
  // non-negative residue so that a negative x still gives 1..32.
  width_ = 32 - (((x % 32) + 32) % 32);
}

ScriptDescription CTabElement::Describe() const { return {"TAB", {}}; }

void CCommandElement::SetCaption(std::string title, std::string detail) {
  title_ = std::move(title);
  detail_ = std::move(detail);
  // Measured from the members, because the parameters have already been moved from.
  const int titleWidth = static_cast<int>(title_.size()) * kGuiCharWidth;
  const int detailWidth = static_cast<int>(detail_.size()) * kGuiCharWidth;
  textSize_.width = std::max(titleWidth, detailWidth);
  // A title alone gives 12 + 8 = 20; with a detail it is 20 + 12 + 4 = 36. The box below is at
  // least 32 high, so only the two-line caption exceeds that minimum.
  textSize_.height = kGuiLineHeight + 8 + (detail_.empty() ? 0 : kGuiLineHeight + 4);
  box_ = {textSize_.width + 40, std::max(textSize_.height, 32)};
}

void CCommandElement::DescribeCaption(ScriptDescription& d) const {
  d.Text("caption", detail_.empty() ? title_ : title_ + " / " + detail_);
}

CScriptElement* CContentLine::GetElement(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return elements_[static_cast<std::size_t>(index)].get();
}

void CContentLine::Layout() {
  int x = 0, h = 0;
  for (const auto& e : elements_) {
    // SetX must come before GetSize, since a tab works out its width from its position.
    e->SetX(x);
    ScriptSize s = e->GetSize();
    x += s.width;
    h = std::max(h, s.height);
  }
  // Elements that keep the base size of 0 x 0, such as characters, leave h at 0, so a row of them
  // alone becomes 8 x 24, as an empty row does.
  size_ = {x + 8, h == 0 ? 24 : h};
}

bool CContentLine::InsertElement(int index, std::unique_ptr<CScriptElement> element) {
  if (!element) return false;
  // An index of -3 inserts at the front, and one past the end appends.
  index = std::clamp(index, 0, GetCount());
  elements_.insert(elements_.begin() + index, std::move(element));
  return true;
}

void CContentLine::AppendElements(std::vector<CScriptElement*>& elements) {
  if (elements_.empty()) {
    decltype(elements_) taken(elements.begin(), elements.end());  // all or none
    elements_.swap(taken);
  } else {
    // Reserving is the only step that can throw, and it comes before any pointer is taken. Growing
    // inside the loop could fail halfway, leaving some elements owned by both the line and the
    // caller.
    elements_.reserve(elements_.size() + elements.size());
    for (CScriptElement* e : elements) elements_.emplace_back(e);  // cannot throw once reserved
  }
  // The line owns the elements now; pointers left here could be deleted a second time by the
  // caller.
  elements.clear();
}

void CContentLine::DeleteElement(int index) {
  if (index < 0 || index >= GetCount()) return;
  elements_.erase(elements_.begin() + index);
}

std::unique_ptr<CScriptElement> CContentLine::DetachElement(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  auto element = std::move(elements_[static_cast<std::size_t>(index)]);
  // The move left a null slot, which must be removed because Layout calls through every entry
  // without a check.
  elements_.erase(elements_.begin() + index);
  return element;
}

ScriptDescription CContentLine::Describe() const { return {"content", {}}; }

CSelectLine::CSelectLine(const AttributeMap& a) {
  static constexpr std::string_view kKeys[] = {"TEXT", "COND"};
  const attr::Values v(a, kKeys);
  attr::Update(v[0], text_);
  attr::Update(v[1], cond_);
  // Opens the block that follows; a line with delta -1 has to close it.
  SetDelta(1);
}

ScriptDescription CSelectLine::Describe() const {
  ScriptDescription d{"SELECT", {}};
  d.Text("TEXT", text_);
  d.Text("COND", cond_);
  return d;
}

CIfLine::CIfLine(const AttributeMap& a) {
  attr::Update(a, "COND", cond_);
  SetDelta(1);
}

ScriptDescription CIfLine::Describe() const {
  ScriptDescription d{"IF", {}};
  d.Text("COND", cond_);
  return d;
}

CClickLine::CClickLine(const AttributeMap& a) {
  static constexpr std::string_view kKeys[] = {"COLOR", "PLACE", "COMMAND"};
  const attr::Values v(a, kKeys);
  color_ = attr::Hex(v[0], 0);
  place_ = attr::Layer(v[1], 0);
  command_ = attr::Name(v[2], kClickCommandNames, 0);
  SetDelta(1);
}

ScriptDescription CClickLine::Describe() const {
  ScriptDescription d{"CLICK", {}};
  d.Hex("COLOR", color_);
  d.Field("PLACE", GetLayerName(place_));
  // Indexes the table without a range check, so command_ must stay within 0..5.
  d.Field("COMMAND", kClickCommandNames[command_]);
  return d;
}

ScriptDescription CLoopLine::Describe() const { return {"LOOP", {}}; }

CLabelLine::CLabelLine(const AttributeMap& a) { attr::Update(a, "LABEL", label_); }

ScriptDescription CLabelLine::Describe() const {
  ScriptDescription d{"LABEL", {}};
  d.Text("LABEL", label_);
  return d;
}

CScriptLine* CScriptDocument::GetLine(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return lines_[static_cast<std::size_t>(index)].get();
}

void CScriptDocument::InsertLine(int index, std::unique_ptr<CScriptLine> line) {
  if (!line) return;
  index = std::clamp(index, 0, GetCount());
  lines_.insert(lines_.begin() + index, std::move(line));
}

void CScriptDocument::DeleteLine(int index) {
  if (index < 0 || index >= GetCount()) return;
  // Destroys the line and any elements in it. Later lines move down by one, so an index kept from
  // before may now name another line.
  lines_.erase(lines_.begin() + index);
}

int CScriptDocument::FindLabel(const std::string& label) const {
  for (int i = 0; i < GetCount(); ++i) {
    const CScriptLine* line = lines_[static_cast<std::size_t>(i)].get();
    // The type test is needed because other lines return an empty label, and a search for "" would
    // otherwise stop at the first of them. With duplicate labels, the earliest line wins.
    if (dynamic_cast<const CLabelLine*>(line) && line->GetLabel() == label) return i;
  }
  return -1;
}

// Each kind hands itself to its operation.
void CSelectLine::Run(IScriptActions& actions, int line) const { actions.Run(*this, line); }
// A line does not store its index, so the caller's value is passed on for the operation to find
// the block.
void CIfLine::Run(IScriptActions& actions, int line) const { actions.Run(*this, line); }
void CClickLine::Run(IScriptActions& actions, int line) const { actions.Run(*this, line); }
void CLoopLine::Run(IScriptActions& actions, int line) const { actions.Run(*this, line); }
void CCharacterElement::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CRubyElement::Execute(IScriptActions& actions) const { actions.Execute(*this); }
