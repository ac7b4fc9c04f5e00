/*
 * Checks the browser's event classes and the entries that pass events on to listeners. Events are
 * made by class name through the class index, cast up and across the class tree, then dispatched
 * through handler entries that filter on the event's name. The last test follows the listener's
 * reference count, which the entries raise and lower and which decides when the listener is
 * deleted.
 */
#include "browser/jqMozillaEvents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "view_support.h"

namespace {

TEST(JqMozillaEvents, RegisteredClassesMakeEventsOfTheirName)
{
    // The lookups by name below rely on this index, which is released once they are done.
    AClassInfo::buildNameIndex();
    const std::pair<const char*, const char*> classes[] = {
        {"AMozillaEvent", ""},
        {"AMozillaLinkChangedEvent", "LinkChange"},
        {"AMozillaStatusChangedEvent", "StatusChange"},
        {"AMozillaRightClickEvent", "RightClick"},
        {"AMozillaIsLoadedEvent", "Loaded"},
        {"AMozillaUpdateUrlEvent", "UpdateUrl"},
        {"AMozillaUpdateProgressEvent", "UpdateProgress"},
        {"AMozillaObserveEvent", "Observe"},
        {"AMozillaUpdateTitleEvent", "UpdateTitle"},
    };
    for (const auto& [className, eventName] : classes) {
        const AClassInfo* info = AClassInfo::findByName(className);
        ASSERT_NE(info, nullptr) << className;
        EXPECT_EQ(info->fClassId, 0);
        std::unique_ptr<AObject> object(info->fFactory());
        auto* event = objectCast<AMozillaEvent>(object.get());
        ASSERT_NE(event, nullptr) << className;
        EXPECT_STREQ(event->fName.text(), eventName);
        // Compares the records by address, so a factory that built another class would fail here
        // even if the event name matched.
        EXPECT_EQ(object->classInfo(), info);
    }
    AClassInfo::releaseNameIndex();
}

TEST(JqMozillaEvents, CastsFollowTheClassTree)
{
    AMozillaUpdateUrlEvent url;
    AObject* object = &url;
    // A class that is not among the object's ancestors gives null, even though both are browser
    // events.
    EXPECT_EQ(object->castTo(AMozillaStatusChangedEvent::staticClassInfo()), nullptr);
    EXPECT_EQ(object->castTo(AMozillaEvent::staticClassInfo()), static_cast<AMozillaEvent*>(&url));
    EXPECT_EQ(object->castTo(AMozillaUpdateUrlEvent::staticClassInfo()), &url);
    EXPECT_NE(object->castTo(AObject::staticClassInfo()), nullptr);
    EXPECT_EQ(url.self(), &url);
}

TEST(JqMozillaEvents, AnEntryPassesOnlyItsNameOrEveryEvent)
{
    struct Case
    {
        const char* entry;
        const char* event;
        bool reaches;
    };
    const Case cases[] = {
        {"AllEvent", "Loaded", true},
        {"AllEvent", "Observe", true},
        {"AllEvent", "", true},
        {"Loaded", "Loaded", true},
        {"Loaded", "UpdateUrl", false},
        {"loaded", "Loaded", false},
        {"StatusChange", "statuschange", false},
        {"Loaded", "", false},
    };
    // Names match exactly, case included: "loaded" does not hear "Loaded". "AllEvent" passes even
    // an event with an empty name.
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // The entry takes over the new listener, so nothing here deletes it. The lines are
        // declared first and so outlive the listener that writes to them.
        AMozillaHandlerNode node(new brtest::LineListener(&lines, 1), c.entry);
        AMozillaEvent event(c.event);
        EXPECT_EQ(node.dispatch(nullptr, &event), c.reaches ? 1 : 0) << c.entry << " / " << c.event;
        EXPECT_EQ(lines.size(), c.reaches ? 1u : 0u) << c.entry << " / " << c.event;
    }
}

TEST(JqMozillaEvents, TheEntryHoldsTheListenersOnlyReference)
{
    int deletions = 0;
    // A new listener starts at zero references; the first entry's reference brings it to 1.
    auto* listener = new brtest::LineListener(nullptr, 0, "", &deletions);
    EXPECT_EQ(listener->fRefCount, 0);
    {
        AMozillaHandlerNode first(listener, "AllEvent");
        EXPECT_EQ(listener->fRefCount, 1);
        {
            AMozillaHandlerNode second(listener, "Loaded");
            EXPECT_EQ(listener->fRefCount, 2);
        }
        // The inner entry's end lowers the count from 2 to 1, which leaves the listener alive.
        EXPECT_EQ(deletions, 0);
    }
    // The last entry's end deleted the listener, so the pointer must not be used from here on.
    EXPECT_EQ(deletions, 1);
    // An entry without a listener answers 0 although its name would pass the event.
    AMozillaHandlerNode none(nullptr, "AllEvent");
    AMozillaEvent event("Loaded");
    EXPECT_EQ(none.dispatch(nullptr, &event), 0);
}

} // namespace
