// The label tables of the classification and the link to the external atlas program are
// objects of the panes, above the application: the panes' owner installs this service at
// start-up. Without it none is made and the members stay null.
#pragma once

#include "base/strings/bstring.h"

class AAtlasLink;
class AComponent;
class AMediaWindow;
class AStyledTreeLabels;
class AThemeListSource;

class APanesService
{
public:
    virtual ~APanesService() = default;
    // Labels by number from lines of a number, a tab, a label, a tab and a second label.
    virtual AStyledTreeLabels* makeThemeLabels(const AString& lines) = 0;
    // Label source over the theme headings of data set 1.
    virtual AThemeListSource* makeThemeHeadingLabels() = 0;
    virtual AAtlasLink* makeAtlasLink(const AString& program, const AString& windowTitle,
                                      const AString& windowClass) = 0;
    virtual void deleteThemeLabels(AStyledTreeLabels* labels) = 0;
    virtual void deleteThemeHeadingLabels(AThemeListSource* labels) = 0;
    virtual void deleteAtlasLink(AAtlasLink* link) = 0;
    // True when the atlas program's window is open; it is brought forward.
    virtual bool findAtlasWindow(AAtlasLink*) { return false; }
    // Starts the atlas program at the application's next main-loop step.
    virtual void launchAtlas(AAtlasLink*) {}
    // A media window made for the parent; null has the application load the template
    // "Media" under it.
    virtual AMediaWindow* makeMediaWindow(AComponent*) { return nullptr; }
};

// The installed service, or null.
APanesService* panesService();
// Null takes the service away.
void setPanesService(APanesService* service);
