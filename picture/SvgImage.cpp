#include "SvgImage.h"

#include <cairo.h>
#include <dlfcn.h>

#include <cmath>
#include <mutex>

namespace halvex {

namespace {

// librsvg's C interface, as far as drawing a document needs it.
struct RsvgRectangle {
    double x, y, width, height;
};
struct GError {
    unsigned domain;
    int code;
    char* message;
};
struct Rsvg {
    void* (*newFromData)(const unsigned char*, std::size_t, GError**) = nullptr;
    int (*sizeInPixels)(void*, double*, double*) = nullptr;
    void (*dimensions)(void*, int*, void*, int*, void*, int*, RsvgRectangle*) = nullptr;
    int (*renderDocument)(void*, cairo_t*, const RsvgRectangle*, GError**) = nullptr;
    void (*unref)(void*) = nullptr;
    void (*freeError)(GError*) = nullptr;
    bool loaded = false;
};

const Rsvg& rsvg() {
    static Rsvg library;
    static std::once_flag once;
    std::call_once(once, [] {
        void* handle = ::dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        library.newFromData =
            reinterpret_cast<decltype(library.newFromData)>(::dlsym(handle, "rsvg_handle_new_from_data"));
        library.sizeInPixels = reinterpret_cast<decltype(library.sizeInPixels)>(
            ::dlsym(handle, "rsvg_handle_get_intrinsic_size_in_pixels"));
        library.dimensions = reinterpret_cast<decltype(library.dimensions)>(
            ::dlsym(handle, "rsvg_handle_get_intrinsic_dimensions"));
        library.renderDocument = reinterpret_cast<decltype(library.renderDocument)>(
            ::dlsym(handle, "rsvg_handle_render_document"));
        library.unref = reinterpret_cast<decltype(library.unref)>(::dlsym(handle, "g_object_unref"));
        library.freeError = reinterpret_cast<decltype(library.freeError)>(::dlsym(handle, "g_error_free"));
        library.loaded = library.newFromData && library.sizeInPixels && library.dimensions &&
                         library.renderDocument && library.unref && library.freeError;
    });
    return library;
}

}  // namespace

struct SvgImage::Document {
    void* handle = nullptr;
    ~Document() {
        if (handle)
            rsvg().unref(handle);
    }
};

std::optional<SvgImage> SvgImage::read(std::string_view bytes, std::string& why) {
    const Rsvg& library = rsvg();
    if (!library.loaded) {
        why = "SVG images need librsvg (the Debian package librsvg2-2)";
        return std::nullopt;
    }
    GError* error = nullptr;
    auto document = std::make_shared<Document>();
    document->handle =
        library.newFromData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &error);
    if (!document->handle) {
        why = std::string("it is not an SVG image that can be read") +
              (error && error->message ? std::string(": ") + error->message : std::string());
        if (error)
            library.freeError(error);
        return std::nullopt;
    }
    SvgImage image;
    if (!library.sizeInPixels(document->handle, &image.m_width, &image.m_height)) {
        // No width and height of its own: its viewBox gives the proportions.
        struct Length {
            double length;
            int unit;
        } width{}, height{};
        int hasWidth = 0, hasHeight = 0, hasViewBox = 0;
        RsvgRectangle viewBox{};
        library.dimensions(document->handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
        image.m_width = hasViewBox ? viewBox.width : 0;
        image.m_height = hasViewBox ? viewBox.height : 0;
    }
    if (!(image.m_width > 0) || !(image.m_height > 0) || !std::isfinite(image.m_width) ||
        !std::isfinite(image.m_height)) {
        why = "the SVG image gives no size of its own (a width and height, or a viewBox)";
        return std::nullopt;
    }
    image.m_document = std::move(document);
    return image;
}

void SvgImage::draw(cairo_t* cairo, double width, double height) const {
    const RsvgRectangle viewport{0, 0, width, height};
    GError* error = nullptr;
    if (!rsvg().renderDocument(m_document->handle, cairo, &viewport, &error) && error)
        rsvg().freeError(error);
}

}  // namespace halvex
