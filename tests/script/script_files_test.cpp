// Whole scripts: a fixture against its listing, the demo scenario, and a Japanese text corpus
// read back character for character.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/cp932.h"
#include "platform/paths.h"
#include "script/flow_tags.h"
#include "script/script_dump.h"
#include "script/script_reader.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened reads as
// an empty string, with no error raised.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Authored text is UTF-8; the engine reads CP932.
std::string LoadCp932(const fs::path& p) { return cp932::FromUtf8(ReadText(p)); }

TEST(ScriptFiles, FixtureMatchesItsListing) {
  const fs::path dir = fs::path(KOV_FIXTURES_DIR) / "script";
  BaseFolderScope folder("scenario\\case_file.adv");
  auto doc = ParseScript(LoadCp932(dir / "case_file.adv"));
  // The listing is kept in UTF-8, so the dump is converted back before the comparison.
  EXPECT_EQ(cp932::ToUtf8(DumpDocument(*doc)), ReadText(dir / "case_file.dump"));
  // An empty string means that no structural fault was found; otherwise the text is shown in the
  // failure.
  EXPECT_EQ(CheckDocumentStructure(*doc), "");
}

TEST(ScriptFiles, DemoScenarioIsSoundAndItsJumpsLand) {
  const fs::path file = fs::path(KOV_FIXTURES_DIR) / ".." / ".." / "demo" / "game" / "scenario" / "mainScript.adv";
  // Needed because a missing file would read as empty text, and empty text passes the conversion
  // check below.
  ASSERT_TRUE(fs::exists(file));
  const std::string bytes = LoadCp932(file);
  ASSERT_EQ(cp932::ToUtf8(bytes), ReadText(file)) << "text that CP932 cannot hold";
  BaseFolderScope folder("scenario\\mainScript.adv");
  auto doc = ParseScript(bytes);
  EXPECT_EQ(CheckDocumentStructure(*doc), "");
  int jumps = 0, selects = 0, ifs = 0;
  for (int n = 0; n < doc->GetCount(); ++n) {
    CScriptLine* line = doc->GetLine(n);
    // The comparison adds 1 or 0.
    selects += line->GetBlockKind() == BLOCK_CHOICE;
    ifs += line->GetBlockKind() == BLOCK_CONDITION;
    for (int i = 0; i < line->GetCount(); ++i)
      if (auto* jump = dynamic_cast<CJumpCommand*>(line->GetElement(i))) {
        ++jumps;
        // FindLabel gives -1 for an unknown label, so every jump in the scenario must name one
        // that exists.
        EXPECT_GE(doc->FindLabel(jump->Attr().label), 0) << jump->Attr().label;
      }
  }
  // Lower limits, so that the loop cannot pass just because it found nothing to check.
  EXPECT_GE(jumps, 1);
  EXPECT_GE(selects, 2);
  EXPECT_GE(ifs, 1);
}

// The text of a content line as it was written: characters, and tabs as TAB bytes.
std::string LineText(const CScriptLine& line) {
  std::string out;
  for (int i = 0; i < line.GetCount(); ++i) {
    const CScriptElement* e = line.GetElement(i);
    // Tabs are written out here as the byte they came from, since the result is compared with the
    // source line; other elements supply their own text.
    out += dynamic_cast<const CTabElement*>(e) ? std::string("\t") : e->GetText();
  }
  return out;
}

std::string Gunzip(const fs::path& p) {
  const std::string command = "gzip -dc '" + p.string() + "' 2>/dev/null";
  std::string out;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    // Appends exactly the bytes read, as the buffer has no terminator. If gzip fails, its message
    // is discarded and the result is simply empty or short.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    ::pclose(f);
  }
  return out;
}

TEST(ScriptFiles, JapaneseCorpusReadsBackCharacterForCharacter) {
  const fs::path root = "/usr/share/man/ja";
  std::vector<fs::path> pages;
  if (fs::is_directory(root))
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && e.path().extension() == ".gz") pages.push_back(e.path());
  if (pages.empty()) GTEST_SKIP() << "manpages-ja is not installed";
  // Directory order is not fixed; sorting makes each run on the same machine pick the same pages.
  std::sort(pages.begin(), pages.end());

  std::size_t lines = 0, twoByte = 0, files = 0;
  // Takes every third page, at most 150, to spread the sample without reading the whole corpus.
  for (std::size_t k = 0; k < pages.size() && files < 150; k += 3, ++files) {
    const std::string text = cp932::FromUtf8(Gunzip(pages[k]));
    // Keep the lines without tags and NUL bytes, as a script of running text.
    std::vector<std::string> source;
    std::string script;
    std::size_t start = 0;
    // With <= a text that ends in a line feed yields one last empty line: "a\n" gives "a" and "".
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (line.find('<') != std::string::npos || line.find('\0') != std::string::npos) continue;
      script += line + "\n";
      // The carriage return stays in the script but not in the expected text, because the reader
      // is meant to drop it.
      std::erase(line, '\r');
      source.push_back(line);
    }
    auto doc = ParseScript(script);
    // Each kept line was written with a line feed, and the one after the last line opens one more,
    // empty line.
    ASSERT_EQ(doc->GetCount(), static_cast<int>(source.size()) + 1) << pages[k];
    for (std::size_t i = 0; i < source.size(); ++i) {
      const CScriptLine& line = *doc->GetLine(static_cast<int>(i));
      ASSERT_EQ(LineText(line), source[i]) << pages[k] << " line " << i;
      // Counts the elements that hold one two-byte character.
      for (int e = 0; e < line.GetCount(); ++e) twoByte += line.GetElement(e)->GetText().size() == 2;
    }
    lines += source.size();
  }
  // Guards against a hollow pass: if unpacking gave nothing, the comparisons above would all
  // succeed on empty lines.
  EXPECT_GT(lines, 1000u);
  EXPECT_GT(twoByte, 10000u);  // the corpus really is Japanese
}

}  // namespace
