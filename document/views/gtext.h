// What the document model and the fragment parser need of the text layout's highlighting
// and notes: the search-hit set with its range and word highlighters (ghilite), and the
// reader's annotation list. Both are notifiers the model listens to.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_words.h"
#include "document/model/gnotes.h"
#include "framework/commands/fnotify.h"
#include "framework/components/fsorted.h"
