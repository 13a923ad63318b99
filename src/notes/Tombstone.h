#pragma once
#include <string>

#include "notes/Note.h"

namespace notes {

// A deleted note keeps its link and is known by this exact caption.
inline constexpr const char* kDeletedCaption = "<deleted>";

inline bool IsTombstone(const INote& note) { return note.Caption() == kDeletedCaption; }

}  // namespace notes
