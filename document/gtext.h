// What the document model and the fragment parser need of the text layout's highlighting
// and notes: the search-hit set with its range and word highlighters (ghilite), and the
// reader's annotation list. Both are notifiers the model listens to.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "base/bref.h"
#include "base/bstring.h"
#include "document/ghilite.h"
#include "document/ghilite_words.h"
#include "document/gnotes.h"
#include "framework/fnotify.h"
#include "framework/fsorted.h"
