// What the title and its extras remember while their screen objects come and go: the title's
// highlight and layout, where the flashback list stood, and whether a flashback replay runs.
#pragma once

struct TitleState {
  int selection = 0;          // the highlighted title item (0-14), -1 for none
  bool extrasOpen = false;    // the extras layout is shown in place of the main one
  int flashbackReturn = -1;   // 4 while a replay is to come back to the flashback list
  int flashbackCategory = 0;  // the flashback list's category, page and slot
  int flashbackPage = 0;
  int flashbackCursor = 0;
  // A flashback replay runs: saving, loading and the menu are off, the back action leads out of
  // it, read text is not skipped by itself. Survives the tear-down at the replay's end, so that
  // the end knows where to go.
  bool replay = false;
};
