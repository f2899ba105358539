/*
 * Draws an SVG text and appends it to a string as a PNG, using librsvg and cairo opened at run
 * time. The first public function to be called fills one shared table of function pointers, with
 * an error text that decides what follows: CanRenderPng tests it, WhyNoPng returns it and
 * AppendPng throws it. Where PICTURES_HAVE_RSVG is not defined, the same three functions exist but
 * report that there is no renderer.
 */
#include "pictures/raster.h"

#include <stdexcept>

#ifdef PICTURES_HAVE_RSVG
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

#include "platform/shared_library.h"
#endif

namespace pictures {

#ifdef PICTURES_HAVE_RSVG

namespace {

// The library's functions that a rendering calls, typed by its own headers.
struct Renderer {
  std::string error;  // why the library could not be had; empty when it could
  // decltype only reads the declaration, so the program gets no link-time reference to the
  // function; the pointer is null until LoadRenderer fills it.
  decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) sizeInPixels = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;
  decltype(&g_object_unref) objectUnref = nullptr;
  decltype(&g_error_free) errorFree = nullptr;
  decltype(&cairo_image_surface_create) surfaceCreate = nullptr;
  decltype(&cairo_surface_status) surfaceStatus = nullptr;
  decltype(&cairo_surface_flush) surfaceFlush = nullptr;
  decltype(&cairo_surface_write_to_png_stream) writePng = nullptr;
  decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
  decltype(&cairo_create) create = nullptr;
  decltype(&cairo_set_source_rgb) setSourceRgb = nullptr;
  decltype(&cairo_paint) paint = nullptr;
  decltype(&cairo_destroy) destroy = nullptr;
};

constexpr const char* kLibrary = "librsvg-2.so.2";

// Looks up each function in the library and the libraries it needs (cairo, GLib).
Renderer LoadRenderer() {
  Renderer r;
  void* library = platform::OpenSharedLibrary(kLibrary, r.error);
  if (library == nullptr) {
    r.error = std::string(kLibrary) + " cannot be loaded (Debian librsvg2-2): " + r.error;
    return r;
  }
  bool found = true;
  auto bind = [&](auto& function, const char* name) {
    // The cast checks nothing: the name given must be that of the function whose type the field
    // has. Only the first missing name is kept as the error, though the later lookups still run.
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
        platform::FindSymbol(library, name));
    if (function == nullptr && found) {
      r.error = std::string(kLibrary) + " has no " + name;
      found = false;
    }
  };
  bind(r.newFromData, "rsvg_handle_new_from_data");
  bind(r.sizeInPixels, "rsvg_handle_get_intrinsic_size_in_pixels");
  bind(r.renderDocument, "rsvg_handle_render_document");
  bind(r.objectUnref, "g_object_unref");
  bind(r.errorFree, "g_error_free");
  bind(r.surfaceCreate, "cairo_image_surface_create");
  bind(r.surfaceStatus, "cairo_surface_status");
  bind(r.surfaceFlush, "cairo_surface_flush");
  bind(r.writePng, "cairo_surface_write_to_png_stream");
  bind(r.surfaceDestroy, "cairo_surface_destroy");
  bind(r.create, "cairo_create");
  bind(r.setSourceRgb, "cairo_set_source_rgb");
  bind(r.paint, "cairo_paint");
  bind(r.destroy, "cairo_destroy");
  return r;
}

// Loaded once, by the first caller (a static's initialisation is thread-safe).
const Renderer& TheRenderer() {
  static const Renderer renderer = LoadRenderer();
  return renderer;
}

// Cairo hands over the PNG in chunks; the closure must be the std::string that collects them.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool CanRenderPng() {
  return TheRenderer().error.empty();
}

std::string WhyNoPng() {
  return TheRenderer().error;
}

void AppendPng(std::string& out, std::string_view svg) {
  const Renderer& r = TheRenderer();
  if (!r.error.empty()) throw std::runtime_error("cannot render the picture: " + r.error);
  // Must start as null: GLib-style functions set it only on failure, and fail() reads it to decide
  // whether there is a message to add.
  GError* error = nullptr;
  // The renderer's error as a message, freed.
  auto fail = [&](std::string_view what) {
    std::string message = "cannot render the picture: " + std::string(what);
    if (error != nullptr) {
      message += ": ";
      message += error->message;
      r.errorFree(error);
    }
    // fail() never returns, which is why the code after each check can rely on what was checked.
    throw std::runtime_error(message);
  };
  auto unref = [&](RsvgHandle* handle) { r.objectUnref(handle); };
  std::unique_ptr<RsvgHandle, decltype(unref)> handle(
      r.newFromData(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error), unref);
  if (!handle) fail("cannot read the SVG");
  gdouble width = 0;
  gdouble height = 0;
  if (!r.sizeInPixels(handle.get(), &width, &height)) fail("the SVG has no size in pixels");
  // Cairo's images are at most 32767 pixels a side.
  if (!(width >= 1 && height >= 1 && width <= 32767 && height <= 32767)) {
    // Because the range test is negated, a NaN size also ends here.
    fail("the picture is too large for an image");
  }
  auto destroySurface = [&](cairo_surface_t* surface) { r.surfaceDestroy(surface); };
  // Rounded up so that a fraction keeps its pixel: a width of 100.2 gives 101. The limit of 32767
  // is whole, so rounding cannot pass it.
  std::unique_ptr<cairo_surface_t, decltype(destroySurface)> surface(
      r.surfaceCreate(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(width)),
                      static_cast<int>(std::ceil(height))),
      destroySurface);
  // Cairo returns an error surface, not null, on failure, so only the status tells.
  if (r.surfaceStatus(surface.get()) != CAIRO_STATUS_SUCCESS) fail("no memory for the image");
  auto destroyContext = [&](cairo_t* context) { r.destroy(context); };
  std::unique_ptr<cairo_t, decltype(destroyContext)> context(r.create(surface.get()),
                                                             destroyContext);
  // The image starts black and has no alpha, so white has to be painted before the drawing.
  r.setSourceRgb(context.get(), 1, 1, 1);
  r.paint(context.get());
  RsvgRectangle viewport{0, 0, width, height};
  if (!r.renderDocument(handle.get(), context.get(), &viewport, &error)) {
    fail("cannot draw the SVG");
  }
  r.surfaceFlush(surface.get());
  // Collected apart, so OUT is unchanged if the encoding fails halfway.
  std::string png;
  if (r.writePng(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
    fail("cannot encode the PNG");
  }
  out += png;
}

#else

bool CanRenderPng() {
  return false;
}

std::string WhyNoPng() {
  return "built without librsvg (Debian librsvg2-dev)";
}

void AppendPng(std::string&, std::string_view) {
  throw std::runtime_error("cannot render the picture: " + WhyNoPng());
}

#endif

}  // namespace pictures
