// Small X11 helper for the end-to-end test: finds a top-level window by its title and asks it
// to close the way a window manager would (WM_DELETE_WINDOW).
//
//   x11_window_tool find TITLE SECONDS   prints "ID X Y WIDTH HEIGHT SCREEN_WIDTH", or exits 1
//   x11_window_tool close ID             sends WM_DELETE_WINDOW to the window
//   x11_window_tool icon ID              prints "WIDTH HEIGHT #RRGGBB": the largest image of the
//                                        window's icon (_NET_WM_ICON) and its centre pixel, or
//                                        exits 1 when the window has no icon
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

// Windows come and go while the tree is walked: a request about one that has just gone fails
// with BadWindow, which only means that it is not the window looked for. Xlib's default handler
// would end the program instead; the failed call's own result says what happened.
int ignore_x_error(Display*, XErrorEvent*) {
  return 0;
}

std::optional<std::string> utf8_title(Display* dpy, Window w) {
  const Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  std::string title(reinterpret_cast<char*>(data), count);
  XFree(data);
  return title;
}

std::optional<Window> find_window(Display* dpy, Window parent, const std::string& title) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, parent, &root, &up, &children, &n)) {
    return std::nullopt;
  }
  std::optional<Window> found;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable &&
        utf8_title(dpy, children[i]) == title) {
      found = children[i];
    } else {
      found = find_window(dpy, children[i], title);
    }
  }
  if (children) {
    XFree(children);
  }
  return found;
}

int find(Display* dpy, const std::string& title, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto w = find_window(dpy, DefaultRootWindow(dpy), title)) {
      XWindowAttributes attrs;
      XGetWindowAttributes(dpy, *w, &attrs);
      int x = 0, y = 0;
      Window child = 0;
      XTranslateCoordinates(dpy, *w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
      std::printf("%lu %d %d %d %d %d\n", *w, x, y, attrs.width, attrs.height,
                  DisplayWidth(dpy, DefaultScreen(dpy)));
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::fprintf(stderr, "no window titled \"%s\" within %.0f s\n", title.c_str(), seconds);
  return 1;
}

int close_window(Display* dpy, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  XFlush(dpy);
  return 0;
}

int print_icon(Display* dpy, Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_ICON", False), 0, 1L << 24, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return 1;
  }
  // Xlib hands 32-bit items as longs: width, height, then width * height ARGB pixels, per image.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  unsigned long best = 0, best_width = 0, best_height = 0;
  for (unsigned long at = 0; at + 2 <= count;) {
    const unsigned long width = items[at], height = items[at + 1];
    if (width == 0 || height == 0 || at + 2 + width * height > count) {
      break;
    }
    if (width * height > best_width * best_height) {
      best = at;
      best_width = width;
      best_height = height;
    }
    at += 2 + width * height;
  }
  int rc = 1;
  if (best_width > 0) {
    const unsigned long pixel = items[best + 2 + (best_height / 2) * best_width + best_width / 2];
    std::printf("%lu %lu #%06lX\n", best_width, best_height, pixel & 0xffffffUL);
    rc = 0;
  }
  XFree(data);
  return rc;
}

} // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_error);
  int rc = 2;
  if (cmd == "find" && argc == 4) {
    rc = find(dpy, argv[2], std::atof(argv[3]));
  } else if (cmd == "close" && argc == 3) {
    rc = close_window(dpy, std::strtoul(argv[2], nullptr, 10));
  } else if (cmd == "icon" && argc == 3) {
    rc = print_icon(dpy, std::strtoul(argv[2], nullptr, 10));
  } else {
    std::fprintf(stderr, "usage: %s find TITLE SECONDS | close ID | icon ID\n", argv[0]);
  }
  XCloseDisplay(dpy);
  return rc;
}
