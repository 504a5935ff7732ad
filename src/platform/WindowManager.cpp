#include "platform/WindowManager.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The X11 connection Qt draws on, or null on any other platform.
xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t x11Window(QWidget* window) { return static_cast<xcb_window_t>(window->winId()); }

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A property of 32-bit fields, as many as the array holds; fields the
// property lacks (or all, when it is absent) stay zero.
template <std::size_t N>
std::array<uint32_t, N> readFields(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    std::array<uint32_t, N> fields{};
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, property, 0, N);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (reply && reply->format == 32) {
        const std::size_t present = std::min<std::size_t>(reply->value_len, N);
        std::memcpy(fields.data(), xcb_get_property_value(reply.get()), present * sizeof(uint32_t));
    }
    return fields;
}

template <std::size_t N>
void writeFields(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                 const std::array<uint32_t, N>& fields)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, property, 32, N, fields.data());
    xcb_flush(connection);
}

// The Motif window-manager hints: flags, functions, decorations, input mode,
// status. The functions field counts only when its flag is set.
constexpr uint32_t kMotifFunctionsGiven = 1u << 0;
constexpr uint32_t kMotifMinimize = 1u << 3;
constexpr uint32_t kMotifClose = 1u << 5;

// The window's WM_HINTS: flags, input, initial state and six more fields.
constexpr uint32_t kInitialStateGiven = 1u << 1;
constexpr uint32_t kNormalState = 1;

// The window manager maps a window in the initial state that its WM_HINTS
// name. Qt sets that to iconic when it minimizes a window and leaves it so
// when the window manager restores the window, so a window hidden and shown
// again would come back minimized.
void mapNextInNormalState(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_window_t id = x11Window(window);
    auto hints = readFields<9>(connection, id, XCB_ATOM_WM_HINTS);
    hints[0] |= kInitialStateGiven;
    hints[2] = kNormalState;
    writeFields(connection, id, XCB_ATOM_WM_HINTS, hints);
}

}  // namespace

void offerOnlyMinimizeAndClose(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t motifHints = internAtom(connection, "_MOTIF_WM_HINTS");
    if (motifHints == XCB_ATOM_NONE)
        return;
    const xcb_window_t id = x11Window(window);
    // Qt has written the decorations; only the functions are added.
    auto hints = readFields<5>(connection, id, motifHints);
    hints[0] |= kMotifFunctionsGiven;
    hints[1] = kMotifMinimize | kMotifClose;
    writeFields(connection, id, motifHints, hints);
}

void showAsLeft(QWidget* window)
{
    if (!window->isVisible())
        mapNextInNormalState(window);
    const Qt::WindowStates state = window->windowState();
    if (state & Qt::WindowMinimized)
        window->setWindowState(state & ~Qt::WindowMinimized);
    window->show();
}

void showBehindAll(QWidget* window)
{
    window->show();
    window->lower();
}

}  // namespace platform
