#pragma once

// Watches an X display for another program's first frame that shows a document page: a new
// top-level window whose pixels hold both paper (near white, at least 5 % of them) and ink (near
// black, at least 0.05 %). A reader that draws its page in one go, as mupdf's X11 viewer does,
// shows nothing else before it. The window is read back with GetImage as fast as the server
// answers, so the time is late by one read at most (a few milliseconds at these sizes).

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <set>

namespace peerwatch {

inline double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

class PeerWindowWatch
{
public:
    explicit PeerWindowWatch(const char *display)
        : m_connection(xcb_connect(display, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_before = topLevels();
    }
    ~PeerWindowWatch() { xcb_disconnect(m_connection); }
    PeerWindowWatch(const PeerWindowWatch &) = delete;
    PeerWindowWatch &operator=(const PeerWindowWatch &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_connection) && m_root; }

    // The monotonic time (ms) of the first read that showed a page in a window that was not there
    // when the watch began; nullopt when none did within the timeout.
    std::optional<double> waitForPage(int timeoutMs)
    {
        const double deadline = monotonicMs() + timeoutMs;
        while (monotonicMs() < deadline) {
            for (xcb_window_t window : topLevels()) {
                if (!m_before.count(window) && showsPage(window))
                    return monotonicMs();
            }
        }
        return std::nullopt;
    }

private:
    std::set<xcb_window_t> topLevels() const
    {
        std::set<xcb_window_t> windows;
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr), &std::free);
        if (!tree)
            return windows;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            windows.insert(children[i]);
        return windows;
    }

    bool showsPage(xcb_window_t window) const
    {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                            nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return false;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
            &std::free);
        if (!geometry || geometry->depth != 24 || geometry->width < 64 || geometry->height < 64)
            return false;
        Reply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              geometry->width, geometry->height, ~0u),
                                nullptr),
            &std::free);
        if (!image)
            return false;
        // 24-bit depth comes as 32 bits per pixel, blue, green, red, unused.
        const uint8_t *pixels = xcb_get_image_data(image.get());
        const int length = xcb_get_image_data_length(image.get());
        long paper = 0;
        long ink = 0;
        for (int i = 0; i + 3 < length; i += 4) {
            const int low = std::min({pixels[i], pixels[i + 1], pixels[i + 2]});
            const int high = std::max({pixels[i], pixels[i + 1], pixels[i + 2]});
            paper += low > 235;
            ink += high < 60;
        }
        const long count = length / 4;
        return paper * 20 >= count && ink * 2000 >= count;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    std::set<xcb_window_t> m_before;
};

} // namespace peerwatch
