// Widgets of other libraries shown over a window's client area: each keeps the platform
// window and the rectangle it was given, and is moved into the GTK window of that window's
// top level whenever the display brings its windows in line. The platform's windows stacked
// above such a widget are shown over it by patches: widgets laid above it that paint those
// parts of the top level's surface.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/display/gtk_display.h"
#include "platform/display/surface.h"
#include "platform/user/user.h"

namespace vq::gtk {

namespace {

struct Child
{
    HWND hwnd = nullptr;
    RECT rect{};
    bool shown = true;
    GdkRectangle placed{}; // in the overlay
    // A plain white widget over the child while it is covered, made on first use.
    GtkWidget* cover = nullptr;
    bool covered = false;
    // One patch for each part of the child under a window above it, in the overlay.
    std::vector<GtkWidget*> patches;
};

// Where each patch lies in its overlay.
std::map<GtkWidget*, GdkRectangle>& patchPlaces()
{
    static std::map<GtkWidget*, GdkRectangle> map;
    return map;
}

std::map<GtkWidget*, Child>& children()
{
    static std::map<GtkWidget*, Child> map;
    return map;
}

void unparent(GtkWidget* child)
{
    if (GtkWidget* parent = gtk_widget_get_parent(child))
        gtk_container_remove(GTK_CONTAINER(parent), child);
}

gboolean paintCover(GtkWidget*, cairo_t* cr, gpointer)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    return TRUE;
}

// The cover goes where its child goes, over it, and lets the pointer through to it.
void syncCover(GtkWidget* overlay, const Child& c, bool visible)
{
    GtkWidget* cover = c.cover;
    if (!cover)
        return;
    const bool show = visible && c.covered;
    if (show && gtk_widget_get_parent(cover) != overlay) {
        unparent(cover);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), cover);
        gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), cover, TRUE);
    }
    if (show) {
        gtk_widget_set_halign(cover, GTK_ALIGN_START);
        gtk_widget_set_valign(cover, GTK_ALIGN_START);
        gtk_widget_set_margin_start(cover, c.placed.x);
        gtk_widget_set_margin_top(cover, c.placed.y);
        gtk_widget_set_size_request(cover, c.placed.width, c.placed.height);
        if (!gtk_widget_get_visible(cover))
            gtk_overlay_reorder_overlay(GTK_OVERLAY(overlay), cover, -1);
    }
    if (show != static_cast<bool>(gtk_widget_get_visible(cover)))
        gtk_widget_set_visible(cover, show);
}

// A child gets exactly its rectangle: the overlay would otherwise give it its natural size,
// which a browser view keeps from its largest.
gboolean childPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer)
{
    auto patch = patchPlaces().find(widget);
    if (patch != patchPlaces().end()) {
        const GdkRectangle& p = patch->second;
        *allocation = GdkRectangle{0, 0, p.x + p.width, p.y + p.height};
        return TRUE;
    }
    auto it = children().find(widget);
    if (it == children().end()) {
        // A cover lies where its child does.
        it = std::find_if(children().begin(), children().end(),
                          [widget](const auto& entry) { return entry.second.cover == widget; });
        if (it == children().end())
            return FALSE;
    }
    // The child's margins place it inside the area, which ends where its rectangle does.
    const GdkRectangle& placed = it->second.placed;
    *allocation = GdkRectangle{0, 0, placed.x + placed.width, placed.y + placed.height};
    return TRUE;
}

// A widget's place among the overlay's laid-over widgets, the topmost last; -1 when it is
// not one of them.
int indexIn(GtkWidget* overlay, GtkWidget* widget)
{
    if (!widget || gtk_widget_get_parent(widget) != overlay)
        return -1;
    int index = -1;
    gtk_container_child_get(GTK_CONTAINER(overlay), widget, "index", &index, nullptr);
    return index;
}

bool overlaps(const GdkRectangle& a, const GdkRectangle& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Whether another shown widget of the overlay lies over a part to be patched: a window above
// that holds a widget of its own (a page in the media window) would have the patch over
// it, so the child steps aside whole instead.
bool patchWouldCoverAnother(GtkWidget* overlay, GtkWidget* widget, const std::vector<GdkRectangle>& parts)
{
    for (const auto& [other, d] : children()) {
        if (other == widget || gtk_widget_get_parent(other) != overlay || !gtk_widget_get_visible(other))
            continue;
        for (const GdkRectangle& p : parts)
            if (overlaps(p, d.placed))
                return true;
    }
    return false;
}

// The surface under the patch, as the top level's drawing area would show it there.
gboolean paintPatch(GtkWidget* patch, cairo_t* cr, gpointer)
{
    auto it = patchPlaces().find(patch);
    if (it == patchPlaces().end())
        return FALSE;
    cairo_translate(cr, -it->second.x, -it->second.y);
    return drawSurface(patch, cr, nullptr);
}

void dropPatch(GtkWidget* patch)
{
    patchPlaces().erase(patch);
    unparent(patch);
    g_object_unref(patch);
}

// A widget shows over every window of its top level, which cannot clip it (GTK draws a child
// window whole, whatever its shape): the parts of it under windows above it (siblings of its
// window or of one of its parents), given in the overlay, are patched over so that a media
// window opened over a map shows whole with the map around it. The patches take no input:
// the pointer over them reaches the top level, as over its drawing area.
void syncPatches(GtkWidget* overlay, GtkWidget* widget, Child& c, const std::vector<GdkRectangle>& parts)
{
    while (c.patches.size() > parts.size()) {
        dropPatch(c.patches.back());
        c.patches.pop_back();
    }
    while (c.patches.size() < parts.size()) {
        GtkWidget* patch = gtk_drawing_area_new();
        g_object_ref_sink(patch);
        g_signal_connect(patch, "draw", G_CALLBACK(paintPatch), nullptr);
        c.patches.push_back(patch);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        GtkWidget* patch = c.patches[i];
        const GdkRectangle& p = parts[i];
        GdkRectangle& placed = patchPlaces()[patch];
        const bool moved =
            placed.x != p.x || placed.y != p.y || placed.width != p.width || placed.height != p.height;
        placed = p;
        if (gtk_widget_get_parent(patch) != overlay) {
            unparent(patch);
            gtk_overlay_add_overlay(GTK_OVERLAY(overlay), patch);
        }
        // Over the child and its cover; raised only when below them, as a raise lays out the
        // overlay again.
        if (indexIn(overlay, patch) <= std::max(indexIn(overlay, widget), indexIn(overlay, c.cover)))
            gtk_overlay_reorder_overlay(GTK_OVERLAY(overlay), patch, -1);
        if (moved) {
            gtk_widget_set_halign(patch, GTK_ALIGN_START);
            gtk_widget_set_valign(patch, GTK_ALIGN_START);
            gtk_widget_set_margin_start(patch, p.x);
            gtk_widget_set_margin_top(patch, p.y);
            gtk_widget_set_size_request(patch, p.width, p.height);
            gtk_widget_queue_draw(patch);
        }
        if (!gtk_widget_get_visible(patch))
            gtk_widget_show(patch);
    }
}

} // namespace

void syncChildren()
{
    for (auto& [widget, c] : children()) {
        HWND top = IsWindow(c.hwnd) ? GetAncestor(c.hwnd, GA_ROOT) : nullptr;
        auto it = top ? topLevels().find(top) : topLevels().end();
        GtkWidget* overlay = it == topLevels().end() ? nullptr : it->second.overlay;
        if (!overlay) {
            unparent(widget);
            if (c.cover)
                unparent(c.cover);
            for (GtkWidget* patch : c.patches)
                unparent(patch);
            continue;
        }
        if (!g_object_get_data(G_OBJECT(overlay), "vq-children")) {
            g_signal_connect(overlay, "get-child-position", G_CALLBACK(childPosition), nullptr);
            g_object_set_data(G_OBJECT(overlay), "vq-children", overlay);
        }
        if (gtk_widget_get_parent(widget) != overlay) {
            unparent(widget);
            gtk_overlay_add_overlay(GTK_OVERLAY(overlay), widget);
        }
        VqWindowTarget target{};
        POINT origin{0, 0};
        if (VqGetWindowTarget(c.hwnd, true, &target))
            origin = target.origin;
        // As a child window, it shows only within its window's client area and its parents':
        // a window left larger than the frame made smaller over it would lay the widget over
        // the frame's border, where it took the press that sizes the frame.
        const RECT r = VqShownPartOfClient(c.hwnd, c.rect);
        gtk_widget_set_halign(widget, GTK_ALIGN_START);
        gtk_widget_set_valign(widget, GTK_ALIGN_START);
        gtk_widget_set_margin_start(widget, origin.x + r.left);
        gtk_widget_set_margin_top(widget, origin.y + r.top);
        c.placed = GdkRectangle{static_cast<int>(origin.x + r.left), static_cast<int>(origin.y + r.top),
                                std::max(1, static_cast<int>(r.right - r.left)),
                                std::max(1, static_cast<int>(r.bottom - r.top))};
        gtk_widget_set_size_request(widget, c.placed.width, c.placed.height);
        POINT corner{r.left, r.top};
        ClientToScreen(c.hwnd, &corner);
        const RECT screen{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
        bool visible = c.shown && IsWindowVisible(c.hwnd) && r.left < r.right && r.top < r.bottom;
        std::vector<GdkRectangle> parts;
        for (const RECT& a : visible ? VqWindowsAbove(c.hwnd, screen) : std::vector<RECT>()) {
            // A child under one window whole steps aside: there is nothing of it to show.
            if (a.left == screen.left && a.top == screen.top && a.right == screen.right &&
                a.bottom == screen.bottom)
                visible = false;
            parts.push_back(GdkRectangle{static_cast<int>(c.placed.x + a.left - screen.left),
                                         static_cast<int>(c.placed.y + a.top - screen.top),
                                         static_cast<int>(a.right - a.left),
                                         static_cast<int>(a.bottom - a.top)});
        }
        if (visible && patchWouldCoverAnother(overlay, widget, parts))
            visible = false;
        if (!visible)
            parts.clear();
        if (visible != static_cast<bool>(gtk_widget_get_visible(widget)))
            gtk_widget_set_visible(widget, visible);
        syncCover(overlay, c, visible);
        syncPatches(overlay, widget, c, parts);
    }
}

void detachChildren(GtkWidget* overlay)
{
    for (auto& [widget, c] : children()) {
        if (overlay && gtk_widget_get_parent(widget) == overlay)
            unparent(widget);
        if (overlay && c.cover && gtk_widget_get_parent(c.cover) == overlay)
            unparent(c.cover);
        for (GtkWidget* patch : c.patches)
            if (overlay && gtk_widget_get_parent(patch) == overlay)
                unparent(patch);
    }
}

} // namespace vq::gtk

void VqGtkPlaceChild(HWND hwnd, GtkWidget* child, const RECT& rectInClient)
{
    auto& map = vq::gtk::children();
    auto it = map.find(child);
    if (it == map.end()) {
        g_object_ref_sink(child);
        it = map.emplace(child, vq::gtk::Child{}).first;
    }
    // The display places it when it next brings its windows in line, outside any call of
    // the window layer.
    it->second.hwnd = hwnd;
    it->second.rect = rectInClient;
}

void VqGtkShowChild(GtkWidget* child, bool show)
{
    auto& map = vq::gtk::children();
    auto it = map.find(child);
    if (it == map.end())
        return;
    it->second.shown = show;
}

void VqGtkCoverChild(GtkWidget* child, bool cover)
{
    auto& map = vq::gtk::children();
    auto it = map.find(child);
    if (it == map.end())
        return;
    vq::gtk::Child& c = it->second;
    c.covered = cover;
    if (cover && !c.cover) {
        c.cover = gtk_drawing_area_new();
        g_object_ref_sink(c.cover);
        g_signal_connect(c.cover, "draw", G_CALLBACK(vq::gtk::paintCover), nullptr);
    }
    // Uncovered at once: what the child shows now is what it means to show.
    if (!cover && c.cover && gtk_widget_get_visible(c.cover))
        gtk_widget_hide(c.cover);
}

void VqGtkRemoveChild(GtkWidget* child)
{
    auto& map = vq::gtk::children();
    auto it = map.find(child);
    if (it == map.end())
        return;
    GtkWidget* cover = it->second.cover;
    for (GtkWidget* patch : it->second.patches)
        vq::gtk::dropPatch(patch);
    map.erase(it);
    vq::gtk::unparent(child);
    g_object_unref(child);
    if (cover) {
        vq::gtk::unparent(cover);
        g_object_unref(cover);
    }
}
