// The objects the application keeps that are the panes' own: the classification's label
// tables and the link to the external atlas program, made and deleted for it.
#pragma once

#include "app/application/shared/app_shared_panes.h"

class APanesObjects : public APanesService
{
public:
    AStyledTreeLabels* makeThemeLabels(const AString& lines) override;
    AThemeListSource* makeThemeHeadingLabels() override;
    AAtlasLink* makeAtlasLink(const AString& program, const AString& windowTitle,
                              const AString& windowClass) override;
    void deleteThemeLabels(AStyledTreeLabels* labels) override;
    void deleteThemeHeadingLabels(AThemeListSource* labels) override;
    void deleteAtlasLink(AAtlasLink* link) override;
    bool findAtlasWindow(AAtlasLink* link) override;
    void launchAtlas(AAtlasLink* link) override;
};
