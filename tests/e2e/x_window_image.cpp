// A window's pixels read from the X server for the window tests, over a connection of its own
// through XCB: a window that has gone (the program ended meanwhile) is an error reply and a
// false result, where a screenshot tool would wait for someone to pick a window instead.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The error of a reply that did not come, by its X name where the tests meet it.
std::string error_name(const xcb_generic_error_t* e) {
    if (!e) return "no reply";
    switch (e->error_code) {
        case XCB_WINDOW: return "BadWindow";
        case XCB_DRAWABLE: return "BadDrawable";
        case XCB_MATCH: return "BadMatch (the window is not viewable)";
        default: return "X error " + std::to_string(e->error_code);
    }
}

} // namespace

bool x_window_image(const std::string& display, const std::string& window,
                    std::vector<uint32_t>& px, int& w, int& h, std::string& why) {
    w = h = 0;
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> own(c, xcb_disconnect);
    if (xcb_connection_has_error(c)) {
        why = "cannot connect to " + display;
        return false;
    }
    const auto id = static_cast<xcb_window_t>(std::strtoul(window.c_str(), nullptr, 10));

    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), &error);
    if (!geo) why = "window " + window + ": " + error_name(error);
    std::free(error);
    if (!geo) return false;
    const int width = geo->width, height = geo->height, depth = geo->depth;
    std::free(geo);

    // The server's pixel format for the window's depth: the tests' Xvfb runs at depth 24 in
    // 32-bit pixels, which are read as XRGB.
    int bits = 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) bits = f.data->bits_per_pixel;
    if (depth != 24 || bits != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        why = "window " + window + " has depth " + std::to_string(depth) + " in " +
              std::to_string(bits) + "-bit pixels, not 24 in 32 (LSB first)";
        return false;
    }

    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), ~0u),
        &error);
    if (!image) why = "window " + window + ": " + error_name(error);
    std::free(error);
    if (!image) return false;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const bool whole = static_cast<std::size_t>(xcb_get_image_data_length(image)) >= n * 4;
    if (!whole) why = "window " + window + ": a short image";
    if (whole) {
        px.resize(n);
        std::memcpy(px.data(), xcb_get_image_data(image), n * 4);
        for (uint32_t& p : px) p &= 0xFFFFFF;
        w = width;
        h = height;
    }
    std::free(image);
    return whole;
}
