// The preview and print options dialogs' templates for the tests (the program has none of
// its own), compiled into a resource container that the application reads them from.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/application/fappli.h"
#include "platform/win32/win32.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

namespace printtest {

inline constexpr char kPreviewTemplates[] = R"(
template TestPreview {
    APreviewDlg {
        id 0
        frame 0 0 400 320
        item 0 1 "#background:221,221,221#font:MS Sans Serif,8,0" end end end
        window "Apercu" "" 0x080D 0 0 0 0 0
        children {
            APreviewView { id 1002 frame 0 0 400 300 item 0 1 "" end short 0 end end }
        }
    }
}
// The standard preview: a page field, a zoom pop-up over string list 9001 and the zoom
// shown in force.
strings 9001 {
    "100 %"
    "-1 Page enti\xE8re"
    "-2 Pleine largeur"
    "50 %"
}
template TestStandardPreview {
    AStandardPreviewDlg {
        id 0
        frame 0 0 400 340
        item 0 1 "#background:255,255,255#font:MS Sans Serif,8,0" end end end
        window "Apercu standard" "" 0x080D 0 0 0 0 0
        children {
            AStaticText { id 1018 frame 100 310 200 328 item 0 1 "" end string "" short 0 end }
            AEditBox { id 1016 frame 4 310 60 328 item 0 1 "" end short 0 end end short 0 string "" end }
            APopupButton { id 1017 frame 70 310 90 328 item 0 1017 "" end short 0 end end end short 0 end short 0x08 string "" end short 9001 short 0 end }
            APreviewView { id 1002 frame 0 0 400 300 item 0 1 "" end short 0 end end }
        }
    }
}
template TestOptions {
    APrintOptionsDlg {
        id 0
        frame 0 0 200 80
        item 0 1 "#background:221,221,221#font:MS Sans Serif,8,0" end end end
        window "Options" "" 0x080D 0 0 0 0 0
    }
}
)";

// Compiles the templates and makes the application read its templates from them; the
// library is for the caller to free once the application no longer reads from it.
inline void usePreviewTemplates(AApp* app, const vqtest::TempDir& dir, HMODULE* library)
{
    const vqtest::CompileResult built = vqtest::compileResourceScript(dir, "preview.vqr", kPreviewTemplates);
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    *library = LoadLibraryA(("Z:" + built.container).c_str());
    ASSERT_NE(*library, nullptr);
    app->setInstanceHandle(*library);
}

} // namespace printtest
