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
