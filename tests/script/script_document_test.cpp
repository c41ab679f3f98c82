// The document model: layout, ownership and checked lookups.
#include <gtest/gtest.h>

#include "script/script_document.h"
#include "script/script_reader.h"

namespace {

// The width is what is missing to the next multiple: 40 needs 24 to reach 64. A tab already on a
// multiple takes a full 32 instead of none, and -8 needs 8 to reach 0, so the remainder must be
// right for negative positions too.
TEST(ScriptDocument, TabsReachTheNextMultipleOf32) {
  CTabElement tab;
  for (auto [x, width] : {std::pair{0, 32}, {40, 24}, {64, 32}, {31, 1}, {-8, 8}}) {
    tab.SetX(x);
    EXPECT_EQ(tab.GetSize(), (ScriptSize{width, 20})) << x;
  }
}

TEST(ScriptDocument, LayoutOfContentLines) {
  CContentLine empty;
  empty.Layout();
  // Without elements the line still has a width of 8, the margin that is added after the content
  // in the cases below.
  EXPECT_EQ(empty.GetSize(), (ScriptSize{8, 24}));

  // Characters measure (0, 0); a tab after them starts at x = 0, a second one at 32.
  auto doc = ParseScript("ab\t\tc");
  CScriptLine* line = doc->GetLine(0);
  line->Layout();
  // The first tab runs from 0 to 32, the second from 32 to 64, and the margin of 8 follows.
  EXPECT_EQ(line->GetSize(), (ScriptSize{64 + 8, 20}));
  // A command's caption box counts in the width.
  auto cmd = ParseScript("<CLEAR>\t");
  CScriptLine* c = cmd->GetLine(0);
  c->Layout();
  // Read from the element instead of written as a number. With a box of 50 the tab would add 14
  // and the line would be 64 + 8 = 72 wide.
  const int box = c->GetElement(0)->GetSize().width;
  EXPECT_EQ(c->GetSize().width, box + (32 - box % 32) + 8);
}

TEST(ScriptDocument, BlockLinesRefuseElements) {
  CLoopLine loop;
  // The refused element must not be kept: count, lookup and detaching all have to behave as on an
  // empty line.
  EXPECT_FALSE(loop.InsertElement(0, std::make_unique<CCharacterElement>("a")));
  EXPECT_EQ(loop.GetCount(), 0);
  EXPECT_EQ(loop.GetElement(0), nullptr);
  EXPECT_EQ(loop.DetachElement(0), nullptr);
  EXPECT_EQ(loop.GetSize(), (ScriptSize{0, 24}));
  EXPECT_EQ(loop.Delta(), 1);
}

TEST(ScriptDocument, LookupsAreChecked) {
  auto doc = ParseScript("ab\n<LABEL LABEL=L1>\n<SELECT TEXT=x>\n<LABEL LABEL=L1><END>");
  EXPECT_EQ(doc->GetLine(-1), nullptr);
  EXPECT_EQ(doc->GetLine(doc->GetCount()), nullptr);
  CScriptLine* line = doc->GetLine(0);
  EXPECT_EQ(line->GetElement(-1), nullptr);
  EXPECT_EQ(line->GetElement(2), nullptr);
  line->DeleteElement(5);  // out of range: nothing
  EXPECT_EQ(line->GetCount(), 2);
  // Detaching hands the element to the caller and closes the gap, so "b" moves to index 0.
  auto detached = line->DetachElement(0);
  ASSERT_TRUE(detached);
  EXPECT_EQ(detached->GetText(), "a");
  EXPECT_EQ(line->GetElement(0)->GetText(), "b");
  EXPECT_TRUE(line->InsertElement(99, std::move(detached)));  // clamped to the end
  EXPECT_EQ(line->GetElement(1)->GetText(), "a");

  EXPECT_EQ(doc->GetLine(0)->GetLabel(), "");
  EXPECT_EQ(doc->GetLine(2)->GetLabel(), "");  // SELECT
  EXPECT_EQ(doc->GetLine(1)->GetLabel(), "L1");
  EXPECT_EQ(doc->FindLabel("L1"), 1);  // the first of two
  EXPECT_EQ(doc->FindLabel(""), -1);   // content lines are no labels
  EXPECT_EQ(doc->FindLabel("l1"), -1);
  EXPECT_EQ(doc->GetLine(2)->GetBlockKind(), BLOCK_CHOICE);
  EXPECT_EQ(doc->GetLine(1)->GetBlockKind(), BLOCK_NONE);

  const int count = doc->GetCount();
  doc->DeleteLine(count);
  doc->DeleteLine(-1);
  EXPECT_EQ(doc->GetCount(), count);
  doc->InsertLine(0, std::make_unique<CContentLine>());
  EXPECT_EQ(doc->GetCount(), count + 1);
  EXPECT_EQ(doc->FindLabel("L1"), 2);
  doc->DeleteAllLines();
  EXPECT_EQ(doc->GetCount(), 0);
}

TEST(ScriptDocument, BlockKindsAndRubyText) {
  auto doc = ParseScript("<IF COND=x>\n<END>\n<CLICK>\n<END>\n<RUBY TEXT=a RUBY=b><KEYWORD KEYWORD=k><EXP EXP=1>");
  EXPECT_EQ(doc->GetLine(0)->GetBlockKind(), BLOCK_CONDITION);
  EXPECT_EQ(doc->GetLine(2)->GetBlockKind(), BLOCK_CHOICE);
  CScriptLine* text = doc->GetLine(4);
  ASSERT_EQ(text->GetCount(), 3);
  EXPECT_EQ(text->GetElement(0)->GetText(), "a");
  // A ruby element gives its base text through GetText and yet does not count as text, so GetText
  // alone cannot tell the two apart.
  EXPECT_FALSE(text->GetElement(0)->IsText());
  EXPECT_EQ(text->GetElement(1)->GetText(), "k");
  EXPECT_EQ(text->GetElement(2)->GetText(), "");
  EXPECT_EQ(text->GetElement(2)->GetSize(), (ScriptSize{0, 0}));
}

}  // namespace
