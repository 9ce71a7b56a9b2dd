#include <QGuiApplication>
#include <QWindow>
#include <string>

#include "window/form.h"

#ifdef VELKARON_X11
#include <xcb/xcb.h>

#include <cstring>
#endif

namespace velkaron {
namespace {

#ifdef VELKARON_X11
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

void SendToRoot(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                const std::uint32_t (&data)[5], const char* bytes = nullptr) {
  xcb_client_message_event_t message = {};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.window = window;
  message.type = type;
  if (bytes) {
    message.format = 8;
    std::memcpy(message.data.data8, bytes, 20);
  } else {
    message.format = 32;
    std::memcpy(message.data.data32, data, sizeof data);
  }
  xcb_send_event(connection, 0, RootOf(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
}

// The time a desktop's launcher put into a startup id ("..._TIME<ms>"): the
// user's action that asked for the window.
std::uint32_t TimeOfStartupId(const std::string& id) {
  const std::size_t at = id.rfind("_TIME");
  if (at == std::string::npos) return 0;
  try {
    return static_cast<std::uint32_t>(std::stoul(id.substr(at + 5)));
  } catch (...) {
    return 0;
  }
}

// Asks the window manager to activate window as of the launcher's time, and
// ends the launcher's startup notification (its busy cursor) for the id.
void ActivateWithStartupId(xcb_window_t window, const std::string& id) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const std::uint32_t active[5] = {1, TimeOfStartupId(id), 0, 0, 0};
  SendToRoot(connection, window, Atom(connection, "_NET_ACTIVE_WINDOW"), active);
  // "remove: ID=<id>" with its trailing NUL, twenty bytes a message.
  std::string remove = "remove: ID=";
  for (const char c : id) {
    if (c == ' ' || c == '"' || c == '\\') remove += '\\';
    remove += c;
  }
  remove += '\0';
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  for (std::size_t at = 0; at < remove.size(); at += 20) {
    char piece[20] = {};
    remove.copy(piece, 20, at);
    SendToRoot(connection, window, at == 0 ? begin : more, {}, piece);
  }
  xcb_flush(connection);
}
#endif

}  // namespace

void MainForm::ComeToFront(const Activation& activation) {
  if (isMinimized()) showNormal();
  raise();
  // On Wayland the compositor lets a window forward with the token a
  // launcher gave the start that handed over; Qt takes it from the
  // environment when the window asks to be activated.
  if (!activation.activation_token.empty()) {
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation.activation_token));
  }
  activateWindow();
#ifdef VELKARON_X11
  if (!activation.startup_id.empty() && QGuiApplication::platformName() == "xcb") {
    ActivateWithStartupId(static_cast<xcb_window_t>(winId()), activation.startup_id);
  }
#endif
}

}  // namespace velkaron
