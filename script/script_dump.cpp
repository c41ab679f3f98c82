/*
 * Turns a document into a text listing and, separately, looks for the first fault in its
 * structure. DumpDocument writes a row per line, then its elements indented, with Fields and
 * SizeAndColor adding only what differs from the defaults. It follows line and element pointers
 * untested, so it needs a document without empty slots, which CheckDocumentStructure can establish
 * first.
 */
#include "script/script_dump.h"

#include <cstdio>

namespace {

std::string Fields(const ScriptDescription& d) {
  std::string out;
  for (const ScriptField& f : d.fields)
    if (!f.isDefault) out += " " + f.key + "=" + f.value;
  return out;
}

std::string SizeAndColor(const CScriptElement& e) {
  std::string out;
  // 100 and -1 are the reader's starting size and colour, so text under no FONT tag shows no
  // style.
  if (e.Size() != 100) out += " size=" + std::to_string(e.Size());
  if (e.Color() != -1) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " color=0x%06X", static_cast<unsigned>(e.Color()));
    out += buffer;
  }
  return out;
}

}  // namespace

std::string DumpDocument(const CScriptDocument& doc) {
  std::string out;
  for (int n = 0; n < doc.GetCount(); ++n) {
    const CScriptLine& line = *doc.GetLine(n);
    const ScriptDescription d = line.Describe();
    const int delta = line.Delta();
    // to_string writes the minus itself, so only the plus is added: 1 gives "+1", 0 gives "0", -1
    // gives "-1".
    out += std::to_string(n) + " " + d.kind + (delta > 0 ? " +" : " ") + std::to_string(delta) + Fields(d) + "\n";
    for (int i = 0; i < line.GetCount();) {
      const CScriptElement& e = *line.GetElement(i);
      const std::string style = SizeAndColor(e);
      if (dynamic_cast<const CCharacterElement*>(&e)) {
        // A run of characters with the same size and colour.
        int j = i;
        std::string text;
        // The element at i matches itself, so j ends at least at i + 1 and the outer loop
        // advances.
        for (; j < line.GetCount(); ++j) {
          const CScriptElement& c = *line.GetElement(j);
          if (!dynamic_cast<const CCharacterElement*>(&c) || c.Size() != e.Size() || c.Color() != e.Color()) break;
          text += c.GetText();
        }
        ScriptDescription t;
        t.Text("", text);
        // With i = 3 and j = 7 the range reads "3-6"; a single character shows just "3".
        out += "  " + std::to_string(i) + (j - i > 1 ? "-" + std::to_string(j - 1) : "") + " TEXT " +
               t.fields[0].value + style + "\n";
        i = j;
        continue;
      }
      const ScriptDescription ed = e.Describe();
      out += "  " + std::to_string(i) + " " + ed.kind + Fields(ed) + style + "\n";
      ++i;
    }
  }
  return out;
}

std::string CheckDocumentStructure(const CScriptDocument& doc) {
  if (doc.GetCount() < 1) return "no lines";
  int depth = 0;
  for (int n = 0; n < doc.GetCount(); ++n) {
    const CScriptLine* line = doc.GetLine(n);
    if (!line) return "line " + std::to_string(n) + " missing";
    if (!line->IsContentLine() && line->GetCount() != 0) return "block line " + std::to_string(n) + " holds elements";
    for (int i = 0; i < line->GetCount(); ++i)
      if (!line->GetElement(i)) return "line " + std::to_string(n) + " element " + std::to_string(i) + " missing";
    if (line->Delta() < -1 || line->Delta() > 1) return "line " + std::to_string(n) + " delta out of range";
    depth += line->Delta();
    // Tested at each line, since deltas of -1 then +1 would still sum to 0.
    if (depth < 0) return "depth below 0 at line " + std::to_string(n);
  }
  if (depth != 0) return "depth " + std::to_string(depth) + " at the end";
  return {};
}
