#include "platform/gtk/Icons.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace platform::gtk {

namespace {

const char* iconName(StandardIcon icon) {
    switch (icon) {
    case StandardIcon::Caution: return "dialog-warning";
    case StandardIcon::Note: return "dialog-information";
    case StandardIcon::Stop: return "dialog-error";
    }
    return "dialog-information";
}

// Loaded icons by kind and pixel scale; a null entry remembers that the theme has none, so a missing icon costs
// one lookup per theme rather than one per paint.
class IconCache {
public:
    static IconCache& instance() {
        static IconCache cache;
        return cache;
    }

    // A new reference to the icon, or null.
    GdkPixbuf* icon(GtkIconTheme* theme, StandardIcon icon, int scale) {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        watch(theme);
        auto key = std::make_pair(icon, scale);
        auto found = icons_.find(key);
        if (found == icons_.end()) {
            GError* error = nullptr;
            GdkPixbuf* pixbuf = gtk_icon_theme_load_icon_for_scale(theme, iconName(icon),
                                                                   static_cast<int>(Graphics::kIconSize), scale,
                                                                   GTK_ICON_LOOKUP_FORCE_SIZE, &error);
            g_clear_error(&error);
            found = icons_.emplace(key, pixbuf).first;
        }
        return found->second ? GDK_PIXBUF(g_object_ref(found->second)) : nullptr;
    }

private:
    // Another theme, or the same one changed: everything is looked up afresh.
    void watch(GtkIconTheme* theme) {
        if (theme == theme_) return;
        if (theme_) {
            g_signal_handler_disconnect(theme_, changed_);
            g_object_unref(theme_);
        }
        clear();
        theme_ = GTK_ICON_THEME(g_object_ref(theme));
        changed_ = g_signal_connect(theme_, "changed", G_CALLBACK(+[](GtkIconTheme*, gpointer data) {
                                        auto* cache = static_cast<IconCache*>(data);
                                        std::lock_guard<std::recursive_mutex> guard(cache->mutex_);
                                        cache->clear();
                                    }),
                                    this);
    }

    void clear() {
        for (auto& entry : icons_) {
            if (entry.second) g_object_unref(entry.second);
        }
        icons_.clear();
    }

    // Recursive: a theme may report a change from inside a lookup.
    std::recursive_mutex mutex_;
    GtkIconTheme* theme_ = nullptr;
    gulong changed_ = 0;
    std::map<std::pair<StandardIcon, int>, GdkPixbuf*> icons_;
};

// Device pixels per unit to load the icon for. Paper and other vector targets get a fine image, since they may
// be printed or zoomed far beyond 72 pixels per inch.
int pixelScale(const Graphics& g) {
    switch (cairo_surface_get_type(cairo_get_target(g.cairo()))) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_RECORDING:
    case CAIRO_SURFACE_TYPE_SCRIPT:
        return 4;
    default:
        return std::clamp(static_cast<int>(std::ceil(std::max(g.scaleX(), g.scaleY()) - 1e-6)), 1, 8);
    }
}

}  // namespace

bool paintThemeIcon(Graphics& g, StandardIcon icon, double x, double y) {
    if (!gdk_screen_get_default()) return false;
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    if (!theme) return false;
    GdkPixbuf* pixbuf = IconCache::instance().icon(theme, icon, pixelScale(g));
    if (!pixbuf) return false;

    cairo_t* cr = g.cairo();
    double width = gdk_pixbuf_get_width(pixbuf);
    double height = gdk_pixbuf_get_height(pixbuf);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, Graphics::kIconSize / width, Graphics::kIconSize / height);
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, (100 - g.transparency()) / 100);
    cairo_restore(cr);
    g_object_unref(pixbuf);
    return true;
}

void installThemeIcons() {
    Graphics::setIconPainter(paintThemeIcon);
}

}  // namespace platform::gtk
