#include "pictures/raster.h"

#include <stdexcept>

#ifdef PICTURES_HAVE_RSVG
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>
#endif

namespace pictures {

std::string_view WhyNoPng() {
  return "built without librsvg (Debian librsvg2-dev)";
}

#ifdef PICTURES_HAVE_RSVG

namespace {

struct GObjectFree {
  void operator()(void* object) const { g_object_unref(object); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// The renderer's error as a message, freed.
[[noreturn]] void Fail(std::string_view what, GError* error) {
  std::string message = "cannot render the picture: " + std::string(what);
  if (error != nullptr) {
    message += ": ";
    message += error->message;
    g_error_free(error);
  }
  throw std::runtime_error(message);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool CanRenderPng() {
  return true;
}

void AppendPng(std::string& out, std::string_view svg) {
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, GObjectFree> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) Fail("cannot read the SVG", error);
  gdouble width = 0;
  gdouble height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height)) {
    Fail("the SVG has no size in pixels", nullptr);
  }
  // Cairo's images are at most 32767 pixels a side.
  if (!(width >= 1 && height >= 1 && width <= 32767 && height <= 32767)) {
    Fail("the picture is too large for an image", nullptr);
  }
  const int w = static_cast<int>(std::ceil(width));
  const int h = static_cast<int>(std::ceil(height));
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    Fail("no memory for the image", nullptr);
  }
  std::unique_ptr<cairo_t, ContextFree> context(cairo_create(surface.get()));
  cairo_set_source_rgb(context.get(), 1, 1, 1);
  cairo_paint(context.get());
  RsvgRectangle viewport{0, 0, width, height};
  if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
    Fail("cannot draw the SVG", error);
  }
  cairo_surface_flush(surface.get());
  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
    Fail("cannot encode the PNG", nullptr);
  }
  out += png;
}

#else

bool CanRenderPng() {
  return false;
}

void AppendPng(std::string&, std::string_view) {
  throw std::runtime_error("cannot render the picture: " + std::string(WhyNoPng()));
}

#endif

}  // namespace pictures
