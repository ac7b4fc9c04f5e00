// The product's texts and pictures that the framework asks for: the title, the copyright
// text of copied texts, the background picture beside the folder "MAJ", and the About box.
#include "app/application/object/app.h"
#include "app/frame/aboutdlg.h"
#include "app/install/download.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

AString TheApp::getAppTitle()
{
    AString title(" Encyclop\xE6"
                  "dia Vastoria Version ");
    title += AString(static_cast<long>(getMajorVersion()), "%ld");
    return title;
}

void TheApp::setCopyrightText(const AString& text)
{
    fCopyrightText = text;
}

APath TheApp::getMajSiblingFile(const char* name)
{
    // The description names the folder; without a base or without the entry the
    // document base's error is raised.
    if (!gDocBase)
        throwJQError(AJQError(kAppUnit, 1660, 1303));
    APath maj;
    gDocBase->getPathFolder(maj, "MAJ");
    if (maj.isEmpty())
        throwJQError(AJQError(kAppUnit, 1662, 1313));
    return APath(maj.parent(1, nullptr), name);
}

AString TheApp::getSplashSetting()
{
    return getMajSiblingFile("splash.bmp").path();
}

void TheApp::showAbout()
{
    AboutDlg* box = checkAlloc(objectCast<AboutDlg>(loadComponent(this, "About", 0)), kAppUnit, 1688);
    box->center(true, nullptr);
    AString info = box->getInfoText();
    info += " ";
    info += fVersion ? fVersion->getAppVersionText(0) : getVersionString();
    if (gInstallSettings && gInstallSettings->fIsNetwork)
        info += " (R\xE9seau)";
    box->setInfoText(info);
    box->show();
}
