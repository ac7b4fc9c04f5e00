/*
 * Looks up a user string by key and shows it in a message box, or does nothing without an
 * application.
 */
#include "app/work/workmessages.h"

#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"

AString workText(const char* key)
{
    return docBaseUserString(key);
}

void showWorkBox(const char* key)
{
    showWorkBoxText(workText(key));
}

void showWorkBoxText(const AString& text)
{
    if (gApp)
        gApp->messageBox(text.text(), "Attention", 0x40);
}
