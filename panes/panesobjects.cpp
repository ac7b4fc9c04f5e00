/*
 * Implements the pane service with plain new and delete. The caller must hand each object back to
 * the matching delete function, since no pointer to it is kept here.
 */
#include "panes/panesobjects.h"

#include "app/data/rows/appclassVQ_groups.h"
#include "panes/atlas3d/atlad3d.h"
#include "panes/lists/trees/grouptrees.h"

AStyledTreeLabels* APanesObjects::makeThemeLabels(const AString& lines)
{
    return new AStyledTreeLabels(lines.text());
}

AThemeListSource* APanesObjects::makeThemeHeadingLabels()
{
    return new AThemeListSource();
}

AAtlasLink* APanesObjects::makeAtlasLink(const AString& program, const AString& windowTitle,
                                         const AString& windowClass)
{
    return new AAtlasLink(program.text(), windowTitle.text(), windowClass.text());
}

void APanesObjects::deleteThemeLabels(AStyledTreeLabels* labels)
{
    delete labels;
}

void APanesObjects::deleteThemeHeadingLabels(AThemeListSource* labels)
{
    delete labels;
}

void APanesObjects::deleteAtlasLink(AAtlasLink* link)
{
    delete link;
}

// The link must not be null here or in launchAtlas, whereas the delete functions accept null,
// because deleting a null pointer does nothing.
bool APanesObjects::findAtlasWindow(AAtlasLink* link)
{
    return link->findWindow();
}

void APanesObjects::launchAtlas(AAtlasLink* link)
{
    link->postLaunch();
}
