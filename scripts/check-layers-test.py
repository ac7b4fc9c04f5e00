#!/usr/bin/env python3
"""Tests of check-layers.py: a small tree that holds the rules passes, and each fault put
into it is reported. Exits 1 when a case fails."""
import os
import sys

import tree_cases

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py")

# A tree that holds every rule.
CLEAN = {
    "platform/user/user.h": '#include "platform/win32/windef.h"\n',
    "platform/user/user_internal.h": '#include "platform/user/user.h"\n',
    "platform/user/user_queue.cpp": '#include "platform/user/user_internal.h"\n',
    "platform/win32/windef.h": "",
    "platform/testing/testing.h": '#include "platform/user/user.h"\n',
    "base/strings/bstring.h": '#include "platform/user/user.h"\n',
    "framework/components/fcompo.h": '#include "base/strings/bstring.h"\n',
    "search/rkcompile.cpp": '#include "framework/components/fcompo.h"\n',
    "document/description/darora.cpp": '#include "search/rkcompile.h"\n',
    "search/rkcompile.h": "",
    "panes/layout.cpp": '#include "browser/appmoz.h"\n',
    "browser/appmoz.h": '#include "app/appclass.h"\n',
    "app/appclass.h": '#include "document/description/darora.h"\n',
    "document/description/darora.h": "",
    "tests/base/strings/bstring_test.cpp": '#include "base/strings/bstring.h"\n#include "platform/testing/testing.h"\n',
    "tests/base/bstring_edges_test.cpp": '#include "base/strings/bstring.h"\n',
    "tests/base/bstring_support.h": "",
    "tests/platform/user_queue_test.cpp": '#include "platform/user/user_internal.h"\n',
    "tests/support/tempdir.cpp": '#include "platform/user/user.h"\n',
    "tests/fuzz/fuzz_main.cpp": '#include "document/description/darora.h"\n',
    "app/data/rows/rowsource.h": "",
    "tests/app/data/rows/rowsource_test.cpp": "",
    "tests/app/data/saved_searches_at_restart_test.cpp": "",
}

# Each case: files added to the clean tree, and a text the report must hold.
CASES = [
    ("an include of a layer above", {"base/files/bstream.cpp": '#include "framework/components/fcompo.h"\n'},
     "base/files/bstream.cpp: includes framework/components/fcompo.h, a layer above its own (base)"),
    ("search above document", {"search/rkindex.cpp": '#include "document/description/darora.h"\n'},
     "search/rkindex.cpp: includes document/description/darora.h, a layer above its own (search)"),
    ("a peer at the top", {"print/fprinter.cpp": '#include "panes/layout.h"\n', "panes/layout.h": ""},
     "print/fprinter.cpp: includes panes/layout.h, a layer above its own (print)"),
    ("a test above its folder", {"tests/base/bstream_test.cpp": '#include "framework/components/fcompo.h"\n',
                                 "base/files/bstream.h": ""},
     "tests/base/bstream_test.cpp: includes framework/components/fcompo.h, a layer above its own (base)"),
    ("another folder's private header", {"platform/gdi/gdi_dc.cpp": '#include "platform/user/user_internal.h"\n'},
     "platform/gdi/gdi_dc.cpp: includes platform/user/user_internal.h, private to platform/user/"),
    ("the test interface outside tests", {"platform/user/user_window.cpp": '#include "platform/testing/testing.h"\n'},
     "platform/user/user_window.cpp: includes platform/testing/testing.h, which only tests may use"),
    ("a cycle between folders", {"platform/user/user_paint.cpp": '#include "base/strings/bstring.h"\n'},
     "include cycle between folders base, platform"),
    ("one name in two folders", {"framework/cbinary.h": "", "base/containers/cbinary.h": ""},
     "cbinary.h: one name in several folders: base/containers/cbinary.h, framework/cbinary.h"),
    ("a test of no unit", {"tests/base/decoder_png.cpp": ""},
     "tests/base/decoder_png.cpp: a test is named <unit>_test.cpp"),
    ("a test named after a missing unit", {"tests/base/geometry_test.cpp": ""},
     "tests/base/geometry_test.cpp: no unit geometry in base/"),
    ("a feature's test of another feature's unit", {"tests/base/containers/bstring_ops_test.cpp": "", "base/containers/clist.h": ""},
     "tests/base/containers/bstring_ops_test.cpp: no unit bstring_ops in base/containers/"),
    ("a sibling feature's private header", {"framework/drawing/fdraw_internal.h": "",
                                           "framework/components/fcompo.cpp": '#include "framework/drawing/fdraw_internal.h"\n'},
     "framework/components/fcompo.cpp: includes framework/drawing/fdraw_internal.h, private to framework/drawing/"),
    ("an upper layer's subfolder test of a sibling's unit", {"app/data/records/records.h": "",
                                                            "tests/app/data/rows/records_test.cpp": ""},
     "tests/app/data/rows/records_test.cpp: no unit records in app/data/rows/"),
]



def main():
    return tree_cases.run_cases("check-layers-test", CHECK, CLEAN, CASES)


if __name__ == "__main__":
    sys.exit(main())
