// Times a program's start on an X server as someone looking at the screen sees it. It
// paints the desktop one colour, watches the root window's damage (every drawing on the
// screen, whichever window it is in) and its child windows' MapNotify, launches the
// command, and prints, in microseconds from the launch:
//   the MapNotify of the first window,
//   the first damage of all (a picture of the desktop sent again counts here),
//   the first damage that leaves a pixel that is not the desktop's colour.
// A damaged rectangle is read back from the server to be judged, while further drawing
// may already have changed it: each pixel is judged only where no later damage covers
// it, so its value is the one this damage drew. Its time is when it was read from the
// server, by a thread that does nothing else, so judging one never delays another's time.
// Then it ends the command (SIGTERM) and waits for it. Figures only.
// Usage: first_content [--timeout SECONDS] -- COMMAND [ARGUMENT...]
// Prints "MAPPED DAMAGED CONTENT LAUNCHED": the three times (-1 for what did not come
// within the timeout, 10 s) and the launch on the wall clock, microseconds since 1970.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Damaged {
  int x, y, width, height;
  long long at_us;
};

// What the reading thread has seen; guarded by `lock`.
struct Seen {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Damaged> damage;
  long long mapped_us = -1;
  long markers = 0;
};

long long since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// Reads the watching connection until told to stop: damage, maps and the markers that
// the judging connection sets (each one tells that every damage the server made before
// it has been read).
void read_events(Display* display, int damage_event, Window marker_window,
                 Clock::time_point start, const std::atomic<bool>& stop, Seen& seen) {
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (!stop) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      const long long at = since(start);
      std::lock_guard hold(seen.lock);
      if (event.type == damage_event + XDamageNotify) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        seen.damage.push_back({notify.area.x, notify.area.y, notify.area.width, notify.area.height, at});
      } else if (event.type == MapNotify && seen.mapped_us < 0) {
        seen.mapped_us = at;
      } else if (event.type == PropertyNotify && event.xproperty.window == marker_window) {
        ++seen.markers;
      }
      seen.changed.notify_all();
    }
    poll(&connection, 1, 50);
  }
}

// A segment of shared memory as large as the screen, for reading rectangles back.
struct SharedImage {
  XShmSegmentInfo segment{};
  bool attached = false;

  bool open(Display* display, std::size_t bytes) {
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    // Removed now, it goes away with the last process that has it mapped.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) return false;
    segment.readOnly = False;
    attached = XShmAttach(display, &segment) != 0;
    XSync(display, False);
    return attached;
  }
  void close(Display* display) {
    if (attached) XShmDetach(display, &segment);
    XSync(display, False);
    if (segment.shmaddr != nullptr && segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
  }
};

// Reads `area` of the screen into the shared segment, rows of area.width pixels.
bool read_back(Display* display, Window root, Visual* visual, SharedImage& shared, const Damaged& area,
               int& bytes_per_line) {
  XImage* image = XShmCreateImage(display, visual, 24, ZPixmap, shared.segment.shmaddr,
                                  &shared.segment, area.width, area.height);
  if (image == nullptr) return false;
  const bool read = XShmGetImage(display, root, image, area.x, area.y, AllPlanes) != 0;
  bytes_per_line = image->bytes_per_line;
  image->data = nullptr;
  XDestroyImage(image);
  return read;
}

// Whether some pixel of `area` as read back, where none of `later` covers it, differs
// from `desktop`.
bool shows_content(const SharedImage& shared, int bytes_per_line, const Damaged& area,
                   const std::vector<Damaged>& later, unsigned long desktop, unsigned long colour) {
  std::vector<std::uint8_t> covered(static_cast<std::size_t>(area.width) * area.height);
  for (const Damaged& d : later) {
    const int left = std::max(d.x, area.x), right = std::min(d.x + d.width, area.x + area.width);
    const int top = std::max(d.y, area.y), bottom = std::min(d.y + d.height, area.y + area.height);
    if (right <= left) continue;
    for (int y = top; y < bottom; ++y) {
      std::memset(&covered[static_cast<std::size_t>(y - area.y) * area.width + (left - area.x)], 1,
                  static_cast<std::size_t>(right - left));
    }
  }
  for (int y = 0; y < area.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(shared.segment.shmaddr + y * bytes_per_line);
    const std::uint8_t* skip = &covered[static_cast<std::size_t>(y) * area.width];
    for (int x = 0; x < area.width; ++x) {
      if (!skip[x] && (row[x] & colour) != (desktop & colour)) return true;
    }
  }
  return false;
}

bool has_mapped_child(Display* display, Window root) {
  Window parent = 0, unused = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &unused, &parent, &children, &count) == 0) return false;
  bool mapped = false;
  for (unsigned i = 0; i < count && !mapped; ++i) {
    XWindowAttributes attributes;
    mapped = XGetWindowAttributes(display, children[i], &attributes) != 0 &&
             attributes.map_state != IsUnmapped;
  }
  if (children != nullptr) XFree(children);
  return mapped;
}

void end_child(pid_t child) {
  kill(child, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (waitpid(child, nullptr, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  double timeout_s = 10;
  if (first + 1 < argc && std::strcmp(argv[first], "--timeout") == 0) {
    timeout_s = std::strtod(argv[first + 1], nullptr);
    first += 2;
  }
  if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc) {
    std::fprintf(stderr, "usage: %s [--timeout SECONDS] -- COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  char** command = argv + first + 1;

  XInitThreads();
  // One connection only watches, the other reads pictures back and sets the markers.
  Display* judge = XOpenDisplay(nullptr);
  Display* watch = XOpenDisplay(nullptr);
  if (judge == nullptr || watch == nullptr) {
    std::fprintf(stderr, "first_content: cannot open the display\n");
    return 1;
  }
  fcntl(ConnectionNumber(judge), F_SETFD, FD_CLOEXEC);
  fcntl(ConnectionNumber(watch), F_SETFD, FD_CLOEXEC);
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(watch, &damage_event, &damage_error) || !XShmQueryExtension(judge)) {
    std::fprintf(stderr, "first_content: the server lacks DAMAGE or MIT-SHM\n");
    return 1;
  }
  const int screen = DefaultScreen(judge);
  const Window root = RootWindow(judge, screen);
  Visual* visual = DefaultVisual(judge, screen);
  const int depth = DefaultDepth(judge, screen);
  const unsigned long colour = visual->red_mask | visual->green_mask | visual->blue_mask;
  const int width = DisplayWidth(judge, screen), height = DisplayHeight(judge, screen);
  if (depth != 24 || visual->c_class != TrueColor) {
    std::fprintf(stderr, "first_content: needs a TrueColor screen of depth 24\n");
    return 1;
  }

  // The desktop: one colour that none of the programs draws.
  XColor desktop{};
  desktop.red = 0x2a2a;
  desktop.green = 0x5c5c;
  desktop.blue = 0x8e8e;
  XAllocColor(judge, DefaultColormap(judge, screen), &desktop);
  XSetWindowBackground(judge, root, desktop.pixel);
  XClearWindow(judge, root);
  const Window marker_window = XCreateWindow(judge, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                             CopyFromParent, 0, nullptr);
  const Atom marker = XInternAtom(judge, "FIRST_CONTENT_MARKER", False);
  SharedImage shared;
  if (!shared.open(judge, static_cast<std::size_t>(width) * height * 4)) {
    std::fprintf(stderr, "first_content: no shared memory for reading back\n");
    return 1;
  }
  XSync(judge, False);
  // A program that ran before may still be leaving: its window's going would damage the
  // screen too.
  const auto settled = Clock::now() + std::chrono::seconds(5);
  while (has_mapped_child(judge, root) && Clock::now() < settled) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  XSelectInput(watch, root, SubstructureNotifyMask);
  XSelectInput(watch, marker_window, PropertyChangeMask);
  const ::Damage damage = XDamageCreate(watch, root, XDamageReportRawRectangles);
  // A new damage object starts with its whole drawable damaged: that is no one's drawing.
  XSync(watch, False);
  while (XPending(watch) > 0) {
    XEvent event;
    XNextEvent(watch, &event);
  }

  Seen seen;
  std::atomic<bool> stop = false;
  const Clock::time_point start = Clock::now();
  const auto launched_epoch_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
  const pid_t child = fork();
  if (child == 0) {
    // Standard output carries the figures only: the program's goes to standard error.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  if (child < 0) {
    std::perror("first_content: fork");
    return 1;
  }
  std::thread reader(read_events, watch, damage_event, marker_window, start, std::cref(stop),
                     std::ref(seen));

  const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout_s));
  long long damaged_us = -1, content_us = -1;
  long markers_set = 0;
  std::size_t next = 0;
  while (content_us < 0 && Clock::now() < deadline) {
    Damaged area{};
    {
      std::unique_lock hold(seen.lock);
      if (!seen.changed.wait_until(hold, deadline, [&] { return seen.damage.size() > next; })) break;
      area = seen.damage[next];
    }
    if (damaged_us < 0) damaged_us = area.at_us;
    int bytes_per_line = 0;
    const bool read = area.width > 0 && area.height > 0 &&
                      read_back(judge, root, visual, shared, area, bytes_per_line);
    // What the server drew after the read-back is known once a marker set after it has
    // come round on the watching connection: the server handles the two in this order.
    const long want = ++markers_set;
    std::int32_t value = static_cast<std::int32_t>(want);
    XChangeProperty(judge, marker_window, marker, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XFlush(judge);
    std::vector<Damaged> later;
    {
      std::unique_lock hold(seen.lock);
      if (!seen.changed.wait_until(hold, deadline, [&] { return seen.markers >= want; })) break;
      later.assign(seen.damage.begin() + static_cast<std::ptrdiff_t>(next) + 1, seen.damage.end());
    }
    if (read && shows_content(shared, bytes_per_line, area, later, desktop.pixel, colour)) {
      content_us = area.at_us;
    }
    ++next;
  }
  long long mapped_us;
  {
    std::lock_guard hold(seen.lock);
    mapped_us = seen.mapped_us;
  }
  end_child(child);
  stop = true;
  reader.join();
  XDamageDestroy(watch, damage);
  shared.close(judge);
  XCloseDisplay(watch);
  XCloseDisplay(judge);
  std::printf("%lld %lld %lld %lld\n", mapped_us, damaged_us, content_us,
              static_cast<long long>(launched_epoch_us));
  return content_us >= 0 ? 0 : 1;
}
