// A readable listing of a document, for tests and for authors debugging a scenario: one line per
// script line with its number, kind and nesting delta, then its elements with their attributes.
// Runs of characters of the same size and colour are shown together as one text. CP932 text.
#pragma once

#include <string>

#include "script/script_document.h"

std::string DumpDocument(const CScriptDocument& doc);

// Empty when the document is sound: at least one line, block lines hold no elements, no element
// slot is empty, and the running sum of the nesting deltas never falls below 0 and ends at 0.
// Otherwise a description of the first fault.
std::string CheckDocumentStructure(const CScriptDocument& doc);
